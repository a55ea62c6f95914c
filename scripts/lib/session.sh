# Background processes of one run (Xvfb, wineserver, servers) and their
# cleanup: everything started here is stopped on exit, failure or Ctrl-C,
# and every file system mounted for the run is unmounted.

SESSION_PIDS=()
SESSION_MOUNTS=()

session_cleanup() {
  local pid
  for pid in "${SESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SESSION_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  SESSION_PIDS=()
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && [ -n "${WINESERVER:-}" ]; then
    "$WINESERVER" -k 2>/dev/null || true
  fi
  session_unmount
}

# After Wine: a program still writing there would keep the mount busy; one
# that is slow to go gets the mount taken from under it (lazy unmount).
session_unmount() {
  local mount
  for mount in "${SESSION_MOUNTS[@]}"; do
    if mountpoint -q "$mount"; then
      "${WINESERVER:-true}" -w 2>/dev/null || true
      umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || log "could not unmount $mount"
    fi
  done
  SESSION_MOUNTS=()
}

session_begin() {
  trap session_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# The Wine that runs a target's programs: Debian's wine64 for x86_64; for
# i686 the WoW64 Wine in VYR3_WINE_WOW64 (built with both PE architectures,
# it runs 32-bit programs in a 64-bit process). WINE64 names the launcher of
# the chosen one, WINESERVER its server; the two Wines never share a prefix.
wine_environment() {  # [target]
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ "${1:-x86_64}" = i686 ]; then
    export WINE64="$VYR3_WINE_WOW64/bin/wine" WINESERVER="$VYR3_WINE_WOW64/bin/wineserver"
  else
    export WINE64=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
  fi
}

# Prefix names: the x86_64 suite keeps the names it always had.
test_prefix_name() {  # target
  if [ "$1" = i686 ]; then echo test-i686; else echo test; fi
}

# Wine's own symbol fonts (Debian's fonts-wine) into the prefix's font
# folder, where both Wines find them: without Marlett the caption buttons
# show "0 1 r". Its text fonts (Tahoma, MS Sans Serif...) stay out: they hold
# no Chinese, and captions and message boxes would show boxes instead.
install_wine_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
  mkdir -p "$fonts"
  for font in marlett symbol webdings wingding; do
    [ -f "$fonts/$font.ttf" ] || cp "/usr/share/wine/fonts/$font.ttf" "$fonts/"
  done
}

# A WoW64 prefix is whole only with its 32-bit system folder; where 32-bit
# code cannot run, wineboot leaves it empty.
wine_prefix_whole() {
  [ "$WINE64" = /usr/lib/wine/wine64 ] || [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]
}

# Makes the prefix wine-<name> once, for the Wine chosen by wine_environment:
# Wine's fonts, the CJK font, no crash dialog; test prefixes get unmanaged
# windows (no window manager runs), and a dpi other than 96 when asked for.
# Leaves no server running.
prepare_wine_prefix() {  # name [dpi]
  local WINEPREFIX="$BUILD_ROOT/wine-$1" dpi=${2:-96}
  export WINEPREFIX
  if [ ! -f "$WINEPREFIX/.vyr3-ready" ]; then
    log "creating Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    "$WINE64" wineboot -i >/dev/null 2>&1
    "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    # A crashing program must not leave Wine's crash dialog behind.
    "$WINE64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    "$WINESERVER" -w
    if wine_prefix_whole; then touch "$WINEPREFIX/.vyr3-ready"; fi
  fi
  install_wine_fonts
  # Test runs have no window manager: unmanaged windows appear and go at
  # once instead of waiting for one.
  if [[ $1 == test* ]] && [ ! -f "$WINEPREFIX/.vyr3-unmanaged" ]; then
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    "$WINESERVER" -w
    touch "$WINEPREFIX/.vyr3-unmanaged"
  fi
  if [ "$dpi" != 96 ] && [ ! -f "$WINEPREFIX/.vyr3-dpi-$dpi" ]; then
    "$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    "$WINESERVER" -w
    touch "$WINEPREFIX/.vyr3-dpi-$dpi"
  fi
}

use_wine_prefix() {
  prepare_wine_prefix "$1"
  export WINEPREFIX="$BUILD_ROOT/wine-$1"
  # Keep the server and Wine's own services warm for the whole run; they
  # are stopped by session_cleanup.
  "$WINESERVER" -p
  "$WINE64" cmd /c exit >/dev/null 2>&1 </dev/null
}

# A display of this run's own, 1280 x 900 unless another size is asked for.
# Xvfb picks a free number itself and writes it to the descriptor given with
# -displayfd once it takes connections: it also finds the displays that
# servers in other mount namespaces hold on the abstract socket, where no
# lock file or socket file shows here.
start_xvfb() {  # [WIDTHxHEIGHT]
  local fifo number= size=${1:-1280x900}
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  SESSION_PIDS+=($!)
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || { log "Xvfb did not start"; return 1; }
  export DISPLAY=":$number"
}
