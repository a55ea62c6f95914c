#!/usr/bin/env bash
# Runs every test: builds both targets, checks the 32-bit binaries, runs the
# 64-bit tests under Wine with a display of their own, prints a summary.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
source "$ROOT/scripts/lib/build.sh"
source "$ROOT/scripts/lib/session.sh"
source "$ROOT/scripts/lib/pe-check.sh"

ensure_setup
build_target x86_64
# VYR3_QUICK=1 skips the 32-bit build while working on one part.
if [ "${VYR3_QUICK:-0}" != 1 ]; then
  build_target i686
  check_pe_builds "$BUILD_ROOT/x86_64/dist" "$BUILD_ROOT/i686/dist"
fi

session_begin
# The main window's layout is also tested at 144 dpi, in a prefix of its own;
# the proxy tests change the browser settings of a prefix of their own.
prepare_wine_prefix test-dpi144 144
prepare_wine_prefix test-proxy
use_wine_prefix test
start_xvfb
source "$ROOT/scripts/lib/services.sh"
start_test_services

results="$BUILD_ROOT/x86_64/test-results"
rm -rf "$results" && mkdir -p "$results"
status=0
(cd "$BUILD_ROOT/x86_64" && ctest --output-on-failure -j2 ${CTEST_ARGS:-}) || status=$?
python3 "$ROOT/scripts/lib/summarize.py" "$results" || status=1
exit $status
