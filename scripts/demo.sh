#!/usr/bin/env bash
# Runs the tool under Wine: on your display when there is one, otherwise
# under Xvfb, where it takes a screenshot of the main window and prints its path.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
source "$ROOT/scripts/lib/build.sh"
source "$ROOT/scripts/lib/session.sh"

ensure_setup
build_target x86_64

session_begin
use_wine_prefix demo
dist="$BUILD_ROOT/x86_64/dist"
shots="$BUILD_ROOT/screenshots"
mkdir -p "$shots"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  log "starting the tool on $DISPLAY; close its window to end"
  (cd "$dist" && "$WINE64" VYR3DownloadTool.exe)
  exit 0
fi

start_xvfb
(cd "$dist" && exec "$WINE64" VYR3DownloadTool.exe) >/dev/null 2>&1 &
tool=$!
SESSION_PIDS+=($tool)
window=""
deadline=$((SECONDS + 60))
while [ -z "$window" ] && [ $SECONDS -lt $deadline ]; do
  window=$(xdotool search --name '^DownloadTool$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] || sleep 0.2
done
if [ -z "$window" ]; then
  import -window root "$shots/failed-start.png"
  log "the main window did not appear; screen: $shots/failed-start.png"
  exit 1
fi
sleep 1  # let the first paint finish
import -window root "$shots/main-window.png"
echo "screenshot: $shots/main-window.png"
xdotool windowclose "$window" 2>/dev/null || true
