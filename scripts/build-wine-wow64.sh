#!/usr/bin/env bash
# Builds the WoW64 Wine that runs the 32-bit suite: Wine 10.0 from Debian 13's
# source package (with Debian's patches), with both PE architectures, so it
# runs 32-bit Windows programs in a 64-bit process without any 32-bit Linux
# library. About 40 to 55 minutes on two cores; needs root for apt.
#   bash scripts/build-wine-wow64.sh [folder]     (default build/tools)
# Leaves <folder>/wine-wow64 (bin/wine, bin/wineserver; relocatable) and
# <folder>/wine-wow64.tar.xz, and prints the VYR3_WINE_WOW64 line to use.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
OUT=$(mkdir -p "${1:-$ROOT/build/tools}" && cd "${1:-$ROOT/build/tools}" && pwd)
PREFIX="$OUT/wine-wow64"
WORK="$OUT/wine-source"

# Source entries only (no binaries from trixie): bookworm for the build
# dependencies, trixie for Wine 10.0.
sources=/etc/apt/sources.list.d/vyr3-wine-src.sources
if [ ! -f "$sources" ]; then
  cat > "$sources" <<'EOS'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOS
  apt-get update -qq
fi
export DEBIAN_FRONTEND=noninteractive
log "installing Wine's build dependencies"
apt-get -o DPkg::Lock::Timeout=600 build-dep -y -qq wine/bookworm >/dev/null
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  gcc-mingw-w64-i686 gcc-mingw-w64-x86-64 dpkg-dev >/dev/null

mkdir -p "$WORK"
src=$(find "$WORK" -maxdepth 1 -type d -name 'wine-10.0*' | head -n1)
if [ -z "$src" ]; then
  log "fetching Debian's wine source (trixie)"
  (cd "$WORK" && apt-get source -qq wine/trixie >/dev/null)
  src=$(find "$WORK" -maxdepth 1 -type d -name 'wine-10.0*' | head -n1)
fi
[ -n "$src" ] || { log "no wine 10.0 source in $WORK"; exit 1; }
cd "$src"

# Debian's repacked source lacks the generated files: make them as
# debian/rules does before it configures (dh runs autoreconf first; the
# links to icon sources are taken from debian/rules itself).
log "generating the files Debian's repack leaves out"
autoreconf -f
./tools/make_unicode
./tools/make_requests
./tools/make_specfiles
(cd dlls/dsound && ./make_fir)
(cd dlls/opengl32 && ./make_opengl)
(cd dlls/winevulkan && ./make_vulkan -x /usr/share/vulkan/registry/vk.xml -X /usr/share/vulkan/registry/video.xml)
ln -sf /usr/share/misc/config.sub tools
ln -sf /usr/share/misc/config.guess tools
sed -n 's/^\tln -sf \(\.\.\/\S*\) \(\S*\)$/\1 \2/p' debian/rules | while read -r target link; do
  ln -sf "$target" "$link"
done

log "configuring for i386 and x86_64 PE code"
./configure --enable-archs=i386,x86_64 --prefix="$PREFIX" --disable-tests --enable-maintainer-mode \
  --with-gnutls --with-x --with-freetype --with-fontconfig --with-dbus \
  --without-gstreamer --without-cups --without-sane --without-v4l2 --without-gphoto \
  --without-pcap --without-opencl --without-osmesa --without-capi --without-oss --without-netapi \
  --without-ffmpeg --without-wayland \
  CFLAGS='-O2 -Wno-error' >/dev/null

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
