# Configures and builds one target (x86_64 or i686) into build/<target>.
# VYR3_BUILD moves the whole build (and the Wine prefixes) elsewhere, so
# several builds of one checkout can run side by side.
BUILD_ROOT=${VYR3_BUILD:-$ROOT/build}

build_target() {
  local target=$1 dir="$BUILD_ROOT/$1"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$target.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  fi
  log "building $target"
  cmake --build "$dir" -- --quiet
}
