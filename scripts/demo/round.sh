# The scripted round of the demo under Xvfb: the installer's first pages;
# then the tool offers its update,
# which is declined; the pen is found at start and the book tree fills, a
# search ticks books, the download writes them onto the pen; a last download
# of a book the server lacks opens the message window; at the end the pen is
# pulled out. Every step waits for its condition with a deadline and leaves
# a screenshot of the window it concerns (build/screenshots/demo), which
# demo_publish_screenshots copies into docs/ for the user guide and README.
# Sourced by scripts/demo.sh.

IDC_BOOK_TREE=1009
IDC_SELECTION_LIST=1010
IDC_DEVICE_LIST=1011
IDC_SEARCH_EDIT=1012
IDC_SEARCH_BUTTON=1013
IDC_DOWNLOAD_BUTTON=1015
IDC_LOG_TOGGLE=1023
IDNO=7
IDYES=6
NSIS_NEXT=1                  # the installer's "next" button
NSIS_CANCEL=2
NSIS_FOLDER_FIELD=1019       # the folder field of its directory page

# The screen of the round and the dpi the tool is drawn at: at 120 dpi the
# texts of the screenshots read well at their own size.
DEMO_SCREEN=1600x1200
DEMO_DPI=120

driver() { (cd "$DEMO_INSTALL" && "$WINE64" "$DEMO_DRIVER" "$@" </dev/null >/dev/null 2>&1); }
driver_output() { (cd "$DEMO_INSTALL" && "$WINE64" "$DEMO_DRIVER" "$@" </dev/null 2>/dev/null | tr -d '\r'); }

# The part of the screen a window covers, cut to the screen; the whole
# screen when the window cannot be found.
window_area() {  # main|dialog
  local area x y w h
  area=$(driver_output rect "$1") || area=
  read -r x y w h <<<"$area" || true
  if [ -z "${h:-}" ]; then
    echo "${DEMO_SCREEN}+0+0"
    return
  fi
  if [ "$x" -lt 0 ]; then w=$((w + x)); x=0; fi
  if [ "$y" -lt 0 ]; then h=$((h + y)); y=0; fi
  echo "${w}x${h}+${x}+${y}"
}

shot_number=0
shot() {  # name [main|dialog]: the main window, or the tool's dialog in front of it
  shot_number=$((shot_number + 1))
  local file="$DEMO_SHOTS/$shot_number-$1.png"
  # The last paint of a step may still be on its way to the X server.
  sleep 0.5
  # Without the time stamps, a picture of an unchanged window stays the same file.
  import -window root -crop "$(window_area "${2:-main}")" +repage -define png:exclude-chunks=date,time "$file"
  echo "screenshot: $file"
}

step() {  # what  driver arguments...
  local what=$1
  shift
  if ! driver "$@"; then
    shot "failed"
    log "the demo round stopped: $what"
    return 1
  fi
}

search_books() {  # word name
  local search="$DEMO_DIR/search.txt"
  printf '%s' "$1" > "$search"
  step "the search text could not be typed" type $IDC_SEARCH_EDIT "$(https_windows_path "$search")"
  step "the search button could not be pressed" press $IDC_SEARCH_BUTTON
  step "the search ticked no book" wait-count $IDC_SELECTION_LIST 1 10000
  shot "$2"
}

# The round's prefix settings: the dpi, and no window placement saved by an
# earlier run, so that every run draws the window alike.
demo_round_settings() {
  demo_dpi "$DEMO_DPI"
  "$WINE64" reg delete 'HKCU\Software\Tarrova VYR3 Internet Downloader' /f >/dev/null 2>&1 || true
}

# The installer as a user meets it, in the round's language: its welcome
# and directory pages, then cancelled (and the cancel confirmed).
demo_installer_pages() {
  local setup="$BUILD_ROOT/x86_64/installer/VYR3DownloadTool-setup.exe"
  "$WINE64" "$setup" </dev/null >/dev/null 2>&1 &
  SESSION_PIDS+=($!)
  step "the installer did not open" wait-front 60000
  shot "installer-welcome" front
  step "the installer's next page could not be opened" press-front $NSIS_NEXT
  step "the installer did not show its directory page" wait-front-control $NSIS_FOLDER_FIELD 20000
  shot "installer-directory" front
  step "the installer could not be cancelled" press-front $NSIS_CANCEL
  step "the installer did not ask before quitting" wait-front-control $IDYES 20000
  step "the installer's question could not be answered" press-front $IDYES
  step "the installer did not close" wait-front-gone 20000
}

demo_round() {
  DEMO_SHOTS="$BUILD_ROOT/screenshots/demo"
  rm -rf "$DEMO_SHOTS" && mkdir -p "$DEMO_SHOTS"
  demo_installer_pages
  (cd "$DEMO_INSTALL" && exec "$WINE64" VYR3DownloadTool.exe) </dev/null >/dev/null 2>&1 &
  SESSION_PIDS+=($!)

  step "the main window did not appear" wait-main 60000
  # The installed version is older than the server's: the update is offered.
  step "the update was not offered" wait-dialog 60000
  shot "update-offer" dialog
  step "the update offer could not be declined" answer $IDNO
  step "the pen's books were not listed" wait-count $IDC_DEVICE_LIST 1 30000
  step "the book tree stayed empty" wait-count $IDC_BOOK_TREE 1 30000
  shot "pen-found"

  search_books "$DEMO_SEARCH" "search"

  step "the download button could not be pressed" press $IDC_DOWNLOAD_BUTTON
  # The question comes when a ticked book is already on the pen.
  if driver wait-dialog 5000; then
    shot "replace-question" dialog
    step "the replace question could not be answered" answer
  fi
  step "the pen did not show the downloaded books" wait-count $IDC_DEVICE_LIST "$DEMO_PEN_FILES" 120000
  step "the book tree stayed disabled after the download" wait-enabled $IDC_BOOK_TREE 30000
  shot "downloaded"

  step "the log pane could not be opened" press $IDC_LOG_TOGGLE
  shot "log-pane"

  search_books "$DEMO_MISSING_SEARCH" "search-missing-book"
  step "the download button could not be pressed" press $IDC_DOWNLOAD_BUTTON
  step "the failed book was not reported" wait-dialog 60000
  shot "message-window" dialog
  step "the message window could not be closed" answer
  shot "failure-in-log"

  log "the pen now holds: $(cd "$DEMO_DIR/pen" && find . -name '*.via' | sort | tr '\n' ' ')"
  step "the pen could not be pulled out" pull-pen "$DEMO_PEN_LETTER"
  step "the window still showed the pen's books" wait-empty $IDC_DEVICE_LIST 30000
  step "the window still showed the book tree" wait-empty $IDC_BOOK_TREE 30000
  shot "pen-pulled"

  step "the tool did not close" close 20000
}

# The round's screenshots under stable names: docs/images/<name>.png for the
# user guide, and the window after the download with its log pane open as
# the README's picture.
demo_publish_screenshots() {
  local images="$ROOT/docs/images" file name
  # Pictures of steps the round no longer takes go.
  rm -rf "$images" && mkdir -p "$images"
  for file in "$DEMO_SHOTS"/*.png; do
    name=$(basename "$file" .png)
    name=${name#*-}
    [ "$name" = failed ] && continue
    cp "$file" "$images/$name.png"
  done
  cp "$images/log-pane.png" "$ROOT/docs/screenshot.png"
  log "screenshots written to docs/images/ and docs/screenshot.png"
}
