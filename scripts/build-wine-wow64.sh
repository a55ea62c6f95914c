#!/usr/bin/env bash
# Builds the WoW64 Wine that runs the 32-bit suite: Wine 10.0 from Debian 13's
# source package (with Debian's patches, less the one that moves the install
# layout) with both PE architectures, so it runs 32-bit Windows programs in a
# 64-bit process without any 32-bit Linux library, plus our patch in
# scripts/wine-wow64/ that lets it do so without 32-bit system calls. About
# 53 minutes of make on two cores; needs root for apt; meant for Debian 12.
#   bash scripts/build-wine-wow64.sh [--check] [folder]   (default build/tools)
# Leaves <folder>/wine-wow64 (bin/wine, bin/wineserver; relocatable) and
# <folder>/wine-wow64.tar.xz, and prints the VYR3_WINE_WOW64 line to use.
# --check stops after configure and a build of dlls/ntdll/ntdll.so alone, the
# library our patch changes: proof in minutes that the patch still applies
# and compiles. The source tree stays in <folder>/wine-source for a rerun.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
report_failures
CHECK=0
if [ "${1:-}" = --check ]; then CHECK=1; shift; fi
OUT=$(mkdir -p "${1:-$ROOT/build/tools}" && cd "${1:-$ROOT/build/tools}" && pwd)
PREFIX="$OUT/wine-wow64"
WORK="$OUT/wine-source"
PATCHES="$ROOT/scripts/wine-wow64"

# Source entries only (no binaries from trixie), on the archive this machine
# already uses, in either apt layout: bookworm's for the build dependencies,
# trixie's for Wine 10.0.
ensure_deb_src vyr3-deb-src bookworm
ensure_deb_src vyr3-wine-src trixie
export DEBIAN_FRONTEND=noninteractive
log "installing Wine's build dependencies"
apt-get -o DPkg::Lock::Timeout=600 build-dep -y -qq wine/bookworm >/dev/null
# make_unicode reads the IDNA table and the CLDR locale data from these.
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  gcc-mingw-w64-i686 gcc-mingw-w64-x86-64 dpkg-dev unicode-idna unicode-cldr-core >/dev/null

# A fresh tree, prepared once: a tree without the stamp was cut off midway.
src=$(find "$WORK" -maxdepth 1 -type d -name 'wine-10.0*' 2>/dev/null | head -n1) || true
if [ -z "$src" ] || [ ! -f "$src/.vyr3-prepared" ]; then
  log "fetching Debian's wine source (trixie)"
  rm -rf "$WORK" && mkdir -p "$WORK"
  (cd "$WORK" && apt-get source -qq wine/trixie >/dev/null 2>&1)
  src=$(find "$WORK" -maxdepth 1 -type d -name 'wine-10.0*' | head -n1)
  [ -n "$src" ] || { log "no wine 10.0 source in $WORK"; exit 1; }
  cd "$src"
  # Upstream's layout (lib/wine/<arch>-unix, lib/wine/<arch>-windows), which
  # a relocatable folder needs, instead of Debian's.
  patch -R -p1 -s < debian/patches/debianization/install-paths.patch
  patch -p1 -s < "$PATCHES/wine-ldt-fs-selector.patch"

  # Debian's repacked source lacks the generated files: make them as
  # debian/rules does before it configures. autoreconf wants the links to
  # config.sub and config.guess, so they come first.
  log "generating the files Debian's repack leaves out"
  ln -sf /usr/share/misc/config.sub tools
  ln -sf /usr/share/misc/config.guess tools
  autoreconf -f
  # Bookworm's CLDR (41) lacks 124 of the locales Wine 10's tables name
  # ("aa" first, none the project uses): those take the root locale's data
  # instead of ending the generation of the locale tables.
  sed -i 's|my \$xml = load_xml_data_file( "cldr", \$file );|my $xml = load_xml_data_file( "cldr", -e "/usr/share/unicode/cldr$file" ? $file : "$base/common/main/root.xml" );|' \
    tools/make_unicode
  ./tools/make_unicode >/dev/null
  ./tools/make_requests
  ./tools/make_specfiles
  (cd dlls/dsound && ./make_fir)
  (cd dlls/opengl32 && ./make_opengl)
  (cd dlls/winevulkan && ./make_vulkan -x /usr/share/vulkan/registry/vk.xml -X /usr/share/vulkan/registry/video.xml)
  # The links to icon sources, taken from debian/rules itself.
  sed -n 's/^\tln -sf \(\.\.\/\S*\) \(\S*\)$/\1 \2/p' debian/rules | while read -r target link; do
    ln -sf "$target" "$link"
  done
  touch .vyr3-prepared
fi
cd "$src"

if [ ! -f Makefile ]; then
  log "configuring for i386 and x86_64 PE code"
  ./configure --enable-archs=i386,x86_64 --prefix="$PREFIX" --disable-tests --enable-maintainer-mode \
    --with-gnutls --with-x --with-freetype --with-fontconfig --with-dbus \
    --without-gstreamer --without-cups --without-sane --without-v4l2 --without-gphoto \
    --without-pcap --without-opencl --without-osmesa --without-capi --without-oss --without-netapi \
    --without-ffmpeg --without-wayland \
    CFLAGS='-O2 -Wno-error' >/dev/null
fi

if [ $CHECK = 1 ]; then
  log "building dlls/ntdll/ntdll.so only"
  make -j"$(nproc)" dlls/ntdll/ntdll.so >/dev/null
  # The patched library names modify_ldt (in its error message) and no longer has alloc_fs_sel.
  if grep -qa alloc_fs_sel dlls/ntdll/ntdll.so || ! grep -qa modify_ldt dlls/ntdll/ntdll.so; then
    log "dlls/ntdll/ntdll.so was built without the patch"; exit 1
  fi
  log "check passed: the patch applies and dlls/ntdll/ntdll.so builds"
  exit 0
fi

log "building Wine (the long part)"
make -j"$(nproc)" >/dev/null
rm -rf "$PREFIX"
make install >/dev/null

# Smaller: no headers, manuals or import libraries; no debug information.
rm -rf "$PREFIX/include" "$PREFIX/share/man"
find "$PREFIX" -name '*.a' -delete
find "$PREFIX/lib/wine/i386-windows" -type f -exec i686-w64-mingw32-strip --strip-debug {} + 2>/dev/null || true
find "$PREFIX/lib/wine/x86_64-windows" -type f -exec x86_64-w64-mingw32-strip --strip-debug {} + 2>/dev/null || true
find "$PREFIX" -name '*.so' -exec strip --strip-debug {} +
tar -C "$OUT" -cJf "$OUT/wine-wow64.tar.xz" wine-wow64
log "done: export VYR3_WINE_WOW64=$PREFIX"
