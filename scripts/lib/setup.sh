# Installs what the build and the tests need. Safe to run again: every step
# checks first and does nothing when its result is already there.
# Sourced by the scripts in scripts/; expects ROOT to be the repository root.

PACKAGES=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  libz-mingw-w64-dev binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 xvfb x11-utils fonts-wqy-microhei imagemagick xdotool
  nginx-light nsis dpkg-dev cmake ninja-build googletest python3 openssl zip
  p7zip-full libarchive-tools locales tinyproxy-bin fonts-wine fuse3 libfuse3-dev pkg-config
  # The tests' servers are reached as localhost (their certificate's name):
  # a minbase or buildd debootstrap root has no /etc/hosts until netbase writes one.
  netbase
  # What the WoW64 Wine of the 32-bit suite loads beyond Debian's wine64
  # (see scripts/build-wine-wow64.sh); recommended, so not always there.
  libunwind8 libgnutls30 libdbus-1-3
)

log() { printf '>> %s\n' "$*" >&2; }

# A setup step that cannot go on says so in one line and ends the script.
setup_fail() { log "setup failed: $*"; exit 1; }

# Runs a command quietly, keeping what it said in SETUP_OUTPUT; when it
# fails, one line names the step and gives the command's first error (apt's
# "E:" line) or else its last line.
setup_run() {  # what command...
  local what=$1 said
  shift
  SETUP_OUTPUT=$("$@" 2>&1) && return 0
  said=$(first_complaint E) || said=$(printf '%s\n' "$SETUP_OUTPUT" | grep -v '^[[:space:]]*$' | tail -n1) || true
  setup_fail "$what${said:+: $said}"
}

# apt's first line of the given kinds (E, W) in SETUP_OUTPUT.
first_complaint() {  # kinds
  printf '%s\n' "$SETUP_OUTPUT" | grep -m1 "^[$1]: "
}

# From here on, any other command that fails and so ends the script is named
# in one line (where it failed, its exit code and the command).
report_failures() {
  set -E
  trap 'setup_stopped $? "$BASH_COMMAND"' ERR
}
setup_stopped() {  # status command
  # Inside $(...) the caller's failing assignment says it once.
  [ "$BASH_SUBSHELL" -eq 0 ] || return 0
  log "setup failed in ${FUNCNAME[1]:-the script} (exit $1): $2"
}

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  setup_run "apt-get update" apt-get -o DPkg::Lock::Timeout=600 update -qq
  setup_run "installing ${missing[*]}" \
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
  # The nginx package may start a system-wide server; ours run on their own.
  if command -v service >/dev/null; then service nginx stop >/dev/null 2>&1 || true; fi
}

# The release of the Debian system under a root folder ("bookworm").
os_codename() {  # [root]
  (. "${1:-/}/etc/os-release" && [ -n "${VERSION_CODENAME:-}" ] && printf '%s\n' "$VERSION_CODENAME")
}

# The apt source files under a root folder in the order apt reads them, less
# the entry of ours of the given name.
apt_source_files() {  # root [name]
  local dir="${1%/}/etc/apt" name=${2:-} f
  [ ! -f "$dir/sources.list" ] || printf '%s\n' "$dir/sources.list"
  for f in "$dir"/sources.list.d/*; do
    case ${f##*/} in
      "$name.list" | "$name.sources") [ -z "$name" ] || continue ;;
    esac
    case $f in
      *.list | *.sources) [ ! -f "$f" ] || printf '%s\n' "$f" ;;
    esac
  done
  return 0
}

# The URI of the Debian archive a root folder (default /) installs its
# release from, in either source layout; fails when it has none.
debian_archive() {  # [root]
  local root=${1:-/} release list files
  release=$(os_codename "$root") || return 1
  list=$(apt_source_files "$root") && [ -n "$list" ] || return 1
  mapfile -t files <<<"$list"
  awk -v mode=archive -v release="$release" -f "$ROOT/scripts/lib/apt-sources.awk" "${files[@]}"
}

# Writes the deb-src entry <name>.list or <name>.sources under a root folder
# for those of the suites its Debian archive has no source entry for, in the
# format and with the options of the archive's own entry, and removes an
# entry of that name that is no longer wanted. Sets DEB_SRC_CHANGED to 1
# when it changed a file. Fails with 1 when the root has no Debian archive,
# with 2 when the entry cannot be written.
write_deb_src() {  # root name suite...
  local root=$1 name=$2 dir="${1%/}/etc/apt/sources.list.d" release list files entry format text f
  shift 2
  DEB_SRC_CHANGED=0
  release=$(os_codename "$root") || return 1
  list=$(apt_source_files "$root" "$name") && [ -n "$list" ] || return 1
  mapfile -t files <<<"$list"
  entry=$(awk -v mode=deb-src -v release="$release" -v suites="$*" \
    -f "$ROOT/scripts/lib/apt-sources.awk" "${files[@]}") || return 1
  format=${entry%%$'\n'*}
  text=${entry#*$'\n'}
  for f in list sources; do
    if [ "$f" != "$format" ] && [ -f "$dir/$name.$f" ]; then
      rm -f "$dir/$name.$f" || return 2
      DEB_SRC_CHANGED=1
    fi
  done
  [ -n "$entry" ] || return 0
  [ -f "$dir/$name.$format" ] && [ "$(cat "$dir/$name.$format")" = "$text" ] && return 0
  mkdir -p "$dir" && printf '%s\n' "$text" > "$dir/$name.$format" || return 2
  DEB_SRC_CHANGED=1
}

# Those of the suites whose source index apt has not fetched yet.
source_indexes_missing() {  # suite...
  local targets have=" " release file suite
  targets=$(apt-get indextargets --format '$(RELEASE) $(FILENAME)' 'Created-By: Sources' 2>/dev/null) || true
  while read -r release file; do
    [ -n "$file" ] && compgen -G "$file*" >/dev/null && have+="$release "
  done <<<"$targets"
  for suite; do
    [[ $have == *" $suite "* ]] || printf '%s\n' "$suite"
  done
}

# Source entries of ours for the given suites of the machine's own archive
# (so a machine behind a mirror or a snapshot fetches from there), then the
# package lists when an entry changed or a source index is not there yet.
ensure_deb_src() {  # name suite...
  local name=$1 missing status=0
  shift
  write_deb_src / "$name" "$@" 2>/dev/null || status=$?
  case $status in
    0) ;;
    1) setup_fail "no Debian archive for $(os_codename / || echo "this release") (a \"deb\" entry of its suite with the component main) in /etc/apt/sources.list or /etc/apt/sources.list.d" ;;
    *) setup_fail "cannot write the source entry /etc/apt/sources.list.d/$name (setup needs root)" ;;
  esac
  [ "$DEB_SRC_CHANGED" = 0 ] && [ -z "$(source_indexes_missing "$@")" ] && return 0
  setup_run "apt-get update (for the source entries of $*)" apt-get -o DPkg::Lock::Timeout=600 update -qq
  missing=$(source_indexes_missing "$@")
  [ -z "$missing" ] ||
    setup_fail "apt-get update fetched no source index of ${missing//$'\n'/ } from $(debian_archive /)$(first_complaint EW | sed 's/^/: /')"
}

# minizip is not packaged for mingw: its sources come from Debian's zlib
# source package and are compiled by our CMake build.
ensure_zlib_source() {
  local deps="$ROOT/.deps" codename dir
  [ -f "$deps/zlib/contrib/minizip/unzip.c" ] && return 0
  log "fetching Debian's zlib source for minizip"
  codename=$(os_codename /) || setup_fail "no VERSION_CODENAME in /etc/os-release: not a Debian release"
  ensure_deb_src vyr3-deb-src "$codename"
  rm -rf "$deps/src" && mkdir -p "$deps/src"
  # The release's own zlib: other source entries on the machine (a newer
  # release's, say) must not pick a version the archive no longer holds.
  setup_run "apt-get source zlib/$codename" env -C "$deps/src" apt-get source -qq "zlib/$codename"
  dir=$(find "$deps/src" -maxdepth 1 -type d -name 'zlib-*' | head -n1)
  [ -n "$dir" ] || setup_fail "apt-get source zlib/$codename left no zlib-* folder in $deps/src"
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
    setup_run "compiling the locale $locale.UTF-8" localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
  done
}

# netbase writes /etc/hosts only where there was none.
ensure_localhost() {
  getent ahostsv4 localhost | grep '^127\.' >/dev/null ||
    setup_fail "localhost does not resolve to 127.0.0.1: /etc/hosts needs the line '127.0.0.1 localhost'"
}

ensure_setup() {
  local -
  report_failures
  ensure_packages
  ensure_localhost
  ensure_zlib_source
  ensure_locales
  trap - ERR
}
