#!/usr/bin/env bash
# The demo: builds what is missing, serves a generated book catalogue over
# HTTPS with a client certificate, attaches a simulated pen and runs the tool
# under Wine - on your display when there is one, otherwise under Xvfb, where
# it drives one round (pen found, search, download) and prints screenshots.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
source "$ROOT/scripts/lib/build.sh"
source "$ROOT/scripts/lib/session.sh"
source "$ROOT/scripts/services/https.sh"
source "$ROOT/scripts/demo/prepare.sh"
source "$ROOT/scripts/demo/round.sh"

ensure_setup
demo_build

session_begin
wine_environment x86_64
use_wine_prefix demo
demo_make_catalogue
start_https
demo_make_install
demo_attach_pen

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  demo_virtual_desktop off
  demo_restart_wineserver
  log "the tool runs on $DISPLAY with a simulated pen on drive ${DEMO_PEN_LETTER^^}: and the demo server"
  log "close its window (or press Ctrl-C) to end"
  # Waited for in the background, so Ctrl-C or a stop signal ends the demo at once.
  (cd "$DEMO_INSTALL" && exec "$WINE64" VYR3DownloadTool.exe) &
  SESSION_PIDS+=($!)
  wait $! || true
  exit 0
fi

demo_virtual_desktop on
demo_restart_wineserver
start_xvfb
demo_round
