#!/usr/bin/env bash
# The demo: builds what is missing, serves a generated book catalogue over
# HTTPS with a client certificate, attaches a simulated pen of a pen's size
# and runs the tool under Wine - on your display when there is one,
# otherwise under Xvfb, where it drives one round (the installer's pages,
# update offer, pen found, search, download, a failed book, pen pulled) and
# prints screenshots.
#
#   bash scripts/demo.sh                 the tool on your display, or the round
#   bash scripts/demo.sh --screenshots   the round under Xvfb in any case; its
#                                        screenshots replace those in docs/
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
source "$ROOT/scripts/lib/build.sh"
source "$ROOT/scripts/lib/session.sh"
source "$ROOT/scripts/services/https.sh"
source "$ROOT/scripts/demo/prepare.sh"
source "$ROOT/scripts/demo/round.sh"

case "${1:-}" in
  --screenshots) mode=screenshots ;;
  "") if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then mode=display; else mode=round; fi ;;
  *) log "usage: bash scripts/demo.sh [--screenshots]"; exit 2 ;;
esac

ensure_setup
demo_build
# The tool's users run a Chinese Windows: Wine's own texts (the buttons of
# message boxes, system menus) and the ANSI code page are then Chinese too.
export LC_ALL=zh_CN.UTF-8

session_begin
wine_environment x86_64
use_wine_prefix demo
demo_mount_pen
demo_make_catalogue
start_https

if [ "$mode" = display ]; then
  demo_make_install "$DEMO_VERSION"
  demo_attach_pen
  demo_virtual_desktop off
  demo_dpi 96
  demo_restart_wineserver
  log "the tool runs on $DISPLAY with a simulated pen on drive ${DEMO_PEN_LETTER^^}: and the demo server"
  log "close its window (or press Ctrl-C) to end"
  # Waited for in the background, so Ctrl-C or a stop signal ends the demo at once.
  (cd "$DEMO_INSTALL" && exec "$WINE64" VYR3DownloadTool.exe) &
  SESSION_PIDS+=($!)
  wait $! || true
  exit 0
fi

demo_make_install "$DEMO_OLDER_VERSION"
demo_attach_pen
demo_virtual_desktop on "$DEMO_SCREEN"
demo_round_settings
demo_restart_wineserver
start_xvfb "$DEMO_SCREEN"
demo_round
if [ "$mode" = screenshots ]; then demo_publish_screenshots; fi
