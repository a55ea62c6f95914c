# Installs what the build and the tests need. Safe to run again: every step
# checks first and does nothing when its result is already there.
# Sourced by the scripts in scripts/; expects ROOT to be the repository root.

PACKAGES=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  libz-mingw-w64-dev binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 xvfb x11-utils fonts-wqy-microhei imagemagick xdotool
  nginx-light nsis dpkg-dev cmake ninja-build googletest python3 openssl zip
  p7zip-full libarchive-tools locales tinyproxy-bin fonts-wine fuse3 libfuse3-dev pkg-config
  # What the WoW64 Wine of the 32-bit suite loads beyond Debian's wine64
  # (see scripts/build-wine-wow64.sh); recommended, so not always there.
  libunwind8 libgnutls30 libdbus-1-3
)

log() { printf '>> %s\n' "$*" >&2; }

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  # The nginx package may start a system-wide server; ours run on their own.
  if command -v service >/dev/null; then service nginx stop >/dev/null 2>&1 || true; fi
}

# The Debian archive this machine installs from, as "URI KEYRING": the first
# "deb" entry for the release's own suite in its apt sources (deb822 files in
# sources.list.d first, then one-line entries). Source entries of ours use the
# same archive, so a machine behind a mirror or a snapshot fetches from there.
debian_archive() {
  local codename f
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && { cat "$f"; echo; }
  done | awk -v suite="$codename" '
    function flush() {
      if (enabled != "no" && (" " types " ") ~ / deb / && (" " suites " ") ~ (" " suite " ") && uri != "") {
        print uri, (key ~ /^\// ? key : "/usr/share/keyrings/debian-archive-keyring.gpg"); found = 1; exit
      }
      types = suites = uri = key = enabled = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    { field = tolower($1) }
    field == "types:" { $1 = ""; types = $0 }
    field == "suites:" { $1 = ""; suites = $0 }
    field == "uris:" { uri = $2 }
    field == "signed-by:" { key = $2 }
    field == "enabled:" { enabled = tolower($2) }
    END { if (!found) flush() }' && return 0
  cat /etc/apt/sources.list.d/*.list /etc/apt/sources.list 2>/dev/null |
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?//p' |
    awk -v suite="$codename" '$2 == suite { print $1, "/usr/share/keyrings/debian-archive-keyring.gpg"; exit }'
}

# Writes a deb-src entry of ours for the given suites of the machine's own
# archive (again only when it changed) and updates the package lists.
ensure_deb_src() {  # file suite...
  local file=$1 archive uri key text
  shift
  archive=$(debian_archive)
  [ -n "$archive" ] || { log "no Debian archive found in the apt sources"; return 1; }
  read -r uri key <<<"$archive"
  text="Types: deb-src
URIs: $uri
Suites: $*
Components: main
Signed-By: $key"
  [ -f "$file" ] && [ "$(cat "$file")" = "$text" ] && return 0
  printf '%s\n' "$text" > "$file"
  apt-get update -qq
}

# minizip is not packaged for mingw: its sources come from Debian's zlib
# source package and are compiled by our CMake build.
ensure_zlib_source() {
  local deps="$ROOT/.deps"
  [ -f "$deps/zlib/contrib/minizip/unzip.c" ] && return 0
  log "fetching Debian's zlib source for minizip"
  local codename output
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  ensure_deb_src /etc/apt/sources.list.d/vyr3-deb-src.sources "$codename"
  rm -rf "$deps/src" && mkdir -p "$deps/src"
  # The release's own zlib: other source entries on the machine (a newer
  # release's, say) must not pick a version the archive no longer holds.
  if ! output=$(cd "$deps/src" && apt-get source -qq "zlib/$codename" 2>&1); then
    log "apt-get source zlib/$codename failed:"
    printf '%s\n' "$output" >&2
    return 1
  fi
  local dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name 'zlib-*' | head -n1)
  [ -n "$dir" ] || { log "zlib source not found"; return 1; }
  rm -rf "$deps/zlib" && mv "$dir" "$deps/zlib" && rm -rf "$deps/src"
}

# The installer test runs programs under a Chinese and a German system: Wine
# takes the user's language from LC_ALL, and without the locale compiled it
# cannot name files outside ASCII.
ensure_locales() {
  local locale
  for locale in zh_CN de_DE; do
    locale -a 2>/dev/null | grep -qix "$locale.utf8" && continue
    log "compiling the locale $locale.UTF-8"
    localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
  done
}

ensure_setup() {
  ensure_packages
  ensure_zlib_source
  ensure_locales
}
