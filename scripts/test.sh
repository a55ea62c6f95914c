#!/usr/bin/env bash
# Runs every test: builds both targets, runs the 64-bit suite and, where a
# WoW64 Wine (VYR3_WINE_WOW64) can run 32-bit programs here, the 32-bit
# suite, each under Wine with a display, prefixes and servers of its own;
# prints one summary of both.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
source "$ROOT/scripts/lib/build.sh"
source "$ROOT/scripts/lib/session.sh"
source "$ROOT/scripts/lib/pe-check.sh"
source "$ROOT/scripts/lib/services.sh"

ensure_setup
build_target x86_64
# VYR3_QUICK=1 skips the 32-bit build while working on one part.
if [ "${VYR3_QUICK:-0}" != 1 ]; then
  build_target i686
  check_pe_builds "$BUILD_ROOT/x86_64/dist" "$BUILD_ROOT/i686/dist"
fi

status=0
SUITES=()

# One target's suite; its display, servers and Wine server end with it.
run_suite() {  # target
  local target=$1 prefix
  prefix=$(test_prefix_name "$target")
  log "running the $target suite"
  wine_environment "$target"
  # The main window's layout is also tested at 144 dpi, in a prefix of its own;
  # the proxy tests change the browser settings of a prefix of their own.
  prepare_wine_prefix "$prefix-dpi144" 144
  prepare_wine_prefix "$prefix-proxy"
  use_wine_prefix "$prefix"
  start_xvfb
  start_test_services
  local results="$BUILD_ROOT/$target/test-results"
  rm -rf "$results" && mkdir -p "$results"
  (cd "$BUILD_ROOT/$target" && ctest --output-on-failure -j2 ${CTEST_ARGS:-}) || status=1
  session_cleanup
  SUITES+=("$target=$results")
}

# The 32-bit suite needs a Wine built for both PE architectures and a kernel
# that lets it run 32-bit code: a tiny 32-bit program tries first. Sets
# I686_NOT_RUN to the reason when the suite cannot run.
I686_NOT_RUN=
probe_i686_wine() {
  local wine=${VYR3_WINE_WOW64:-}
  if [ -z "$wine" ] || [ ! -x "$wine/bin/wine" ]; then
    I686_NOT_RUN="no WoW64 Wine: set VYR3_WINE_WOW64 to the folder of a Wine built with both PE architectures (bash scripts/build-wine-wow64.sh builds one from Debian's source in about an hour; .ci/run unpacks the one beside the project)"
    return 0
  fi
  wine_environment i686
  prepare_wine_prefix "$(test_prefix_name i686)"
  local output rc=0
  output=$(WINEPREFIX="$BUILD_ROOT/wine-$(test_prefix_name i686)" timeout 120 \
    "$WINE64" "$BUILD_ROOT/i686/tests/WineProbe.exe" 2>&1 </dev/null) || rc=$?
  WINEPREFIX="$BUILD_ROOT/wine-$(test_prefix_name i686)" "$WINESERVER" -k 2>/dev/null || true
  if [ $rc -ne 0 ]; then
    local said
    said=$(printf '%s\n' "$output" | grep -v '^$' | tail -n1 | cut -c1-160) || true
    I686_NOT_RUN="the Wine in $wine cannot run a 32-bit program on this machine (the probe ended with exit code $rc${said:+: $said}; WoW64 needs a kernel that lets a 64-bit process run 32-bit code)"
  else
    log "probe: $output"
  fi
}

session_begin
run_suite x86_64
if [ "${VYR3_QUICK:-0}" != 1 ]; then
  probe_i686_wine
  if [ -z "$I686_NOT_RUN" ]; then
    run_suite i686
  else
    log "32-bit suite not run: $I686_NOT_RUN"
    SUITES+=("i686=")
  fi
fi
python3 "$ROOT/scripts/lib/summarize.py" "${SUITES[@]}" || status=1
exit $status
