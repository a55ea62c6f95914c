#!/usr/bin/env bash
# Runs a Windows test program with a pen of set speed mounted for it: a
# fresh FUSE mount at 4 MiB/s with 2 ms per transfer, named to the program
# in VYR3_SLOW_PEN_WIN (its Windows path) and VYR3_SLOW_PEN_RATE (bytes per
# second). Where FUSE cannot mount, the program runs without them and skips.
# The mount goes when the program ends, whatever way.
#   with_slow_pen.sh <build root> <program> <arguments...>
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_ROOT=$1
shift
source "$ROOT/scripts/lib/setup.sh"
# The session's arrays only: the suite's own session owns Wine and the servers.
source "$ROOT/scripts/lib/session.sh"
source "$ROOT/scripts/lib/fusepen.sh"

place=$(mktemp -d "$BUILD_ROOT/slow-pen.XXXXXX")
trap 'fusepen_unmount "$place/pen"; rm -rf "$place"' EXIT
rate=$((4 << 20))
if fusepen_mount "$place/pen" "$place/backing" "$rate" 2; then
  export VYR3_SLOW_PEN_WIN="Z:${place//\//\\}\\pen" VYR3_SLOW_PEN_RATE=$rate
fi
"$ROOT/scripts/wine-run" "$@"
