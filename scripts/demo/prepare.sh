# The demo's world: its build, a download server with a generated catalogue,
# an install folder pointing at that server, and a simulated pen on a
# folder-backed removable drive of a pen's size. Sourced by scripts/demo.sh.

DEMO_DIR="$BUILD_ROOT/demo"
DEMO_MODEL_CODE=DEM                 # the identity sector's model characters
DEMO_MODEL="VT-$DEMO_MODEL_CODE"    # the model name the tool reads from them
DEMO_PEN_LETTER=e
DEMO_PEN_SIZE=8G                    # the pen's capacity, as a reading pen has
DEMO_VERSION=1.0.0                  # the version the server offers
DEMO_OLDER_VERSION=0.9.0            # installed for the scripted round, which shows the update offer
DEMO_PROGRAMS=(VYR3DownloadTool Renewer Plugin Foliofetch TQM5520BVYRLIB DeviceConnecter IssSCSIDll)

# Only what the demo runs: the deliverables, the stand-in device components,
# the installer and the driver of the scripted round.
demo_build() {
  local dir="$BUILD_ROOT/x86_64"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  log "building the tool and its installer"
  cmake --build "$dir" --target "${DEMO_PROGRAMS[@]}" installer -- --quiet
  local source="$ROOT/scripts/demo/DemoDriver.cpp"
  DEMO_DRIVER="$BUILD_ROOT/demo/DemoDriver.exe"
  if [ ! -f "$DEMO_DRIVER" ] || [ "$source" -nt "$DEMO_DRIVER" ] ||
     [ "$ROOT/tests/device/RemovableDrives.cpp" -nt "$DEMO_DRIVER" ]; then
    mkdir -p "$(dirname "$DEMO_DRIVER")"
    x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -municode -static -DUNICODE -D_UNICODE \
      -I "$ROOT/tests/device" -o "$DEMO_DRIVER" "$source" "$ROOT/tests/device/RemovableDrives.cpp" -lcomctl32
  fi
}

# The pen folder gets a file system of its own of a pen's size, so that the
# space bar shows a pen's figures rather than the host disk's; it is
# unmounted when the session ends. Mounting needs root (or the right to
# mount); without it the pen stays a plain folder of the host disk.
demo_mount_pen() {
  local pen="$DEMO_DIR/pen"
  mkdir -p "$pen"
  # A demo killed outright (no cleanup ran) leaves its mount behind.
  if mountpoint -q "$pen"; then umount "$pen" 2>/dev/null || umount -l "$pen"; fi
  if mount -t tmpfs -o "size=$DEMO_PEN_SIZE,mode=0755" vyr3-demo-pen "$pen" 2>/dev/null; then
    SESSION_MOUNTS+=("$pen")
    log "the pen holds ${DEMO_PEN_SIZE}B (a tmpfs of its own on $pen)"
  else
    log "the pen stays a folder of the host disk (mounting a file system needs root here), so its space bar shows the host disk's figures"
  fi
}

# The server folder and the pen's starting contents, made afresh each run.
# The demo publishes as a publisher of its own: a key pair made for the run
# signs the update package, and the install folder carries its public key.
demo_make_catalogue() {
  log "generating the demo catalogue"
  eval "$(python3 "$ROOT/scripts/demo/make_catalogue.py" "$DEMO_DIR/server" "$DEMO_DIR/pen" \
    "$DEMO_MODEL" "$BUILD_ROOT/x86_64/dist")"
  export VYR3_HTTPS_ROOT="$DEMO_DIR/server"
  local publisher="$DEMO_DIR/publisher"
  rm -f "$publisher.key" "$publisher.pub"
  bash "$ROOT/scripts/sign-release.sh" keygen "$publisher"
  bash "$ROOT/scripts/sign-release.sh" sign "$publisher.key" "$DEMO_DIR/server/update/VYR3DownloadTool.zip"
  DEMO_PUBLIC_KEY=$(bash "$ROOT/scripts/sign-release.sh" ini-key "$publisher.pub")
}

# The shipped files plus the demo's certificate, settings and pen simulator,
# for an installed version (the server's, or an older one the tool offers to
# update).
demo_make_install() {  # version
  local install="$DEMO_DIR/install" dist="$BUILD_ROOT/x86_64/dist" url="https://localhost:$VYR3_HTTPS_PORT"
  rm -rf "$install" && mkdir -p "$install"
  cp "$dist"/*.exe "$dist"/*.dll "$dist/PluginConfig.xml" "$install/"
  cp "$VYR3_TEST_PKI/client.p12" "$install/ca.p12"
  cat > "$install/VYR3DownloadTool.ini" <<EOI
[Plugin]
Module=Plugin.dll
Config=PluginConfig.xml
[General]
Version=$1
[Update]
UpdatePath=$url/update/version.ini
AutoUpdate=1
PublicKey=$DEMO_PUBLIC_KEY
[Certificate]
Password=$VYR3_CLIENT_P12_PASSWORD
[ProxyAuthorization]
User=
PSW=
EOI
  printf '[Server]\r\nURL=%s/books/index.txt\r\n' "$url" > "$install/Foliofetch.ini"
  local drive=${DEMO_PEN_LETTER^^}
  cat > "$install/PenSimulator.ini" <<EOI
[$drive]
ControllerReply=11 11 1B 00 00 00 00 00
IdentificationAnswer=A5 A5
Entry1=11,$DEMO_MODEL_CODE
EOI
  DEMO_INSTALL=$install
}

# The pen folder becomes removable drive E: of the demo prefix; Wine reads
# drive types at server start, so the server is restarted.
demo_attach_pen() {
  ln -sfn "$DEMO_DIR/pen" "$WINEPREFIX/dosdevices/$DEMO_PEN_LETTER:"
  "$WINE64" reg add 'HKLM\Software\Wine\Drives' /v "$DEMO_PEN_LETTER:" /t REG_SZ /d floppy /f >/dev/null 2>&1
}

# Under Xvfb the programs run in a Wine virtual desktop (of the screen's
# size), which draws the window frames and captions that the screenshots
# should show.
demo_virtual_desktop() {  # on SIZE | off
  if [ "$1" = on ]; then
    "$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
    "$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d "$2" /f >/dev/null 2>&1
  else
    "$WINE64" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
  fi
}

# The dots per inch the prefix draws windows and texts at (Windows' "scale").
demo_dpi() {  # dpi
  "$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

demo_restart_wineserver() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w
  "$WINESERVER" -p
}
