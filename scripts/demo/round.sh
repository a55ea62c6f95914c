# The scripted round of the demo under Xvfb: the pen is found at start and
# the book tree fills, a search ticks books, the download writes them onto the
# pen; a last download of a book the server lacks opens the message window.
# Every step waits for its condition with a deadline and leaves a screenshot.
# Sourced by scripts/demo.sh.

IDC_BOOK_TREE=1009
IDC_SELECTION_LIST=1010
IDC_DEVICE_LIST=1011
IDC_SEARCH_EDIT=1012
IDC_SEARCH_BUTTON=1013
IDC_DOWNLOAD_BUTTON=1015
IDC_LOG_TOGGLE=1023

driver() { (cd "$DEMO_INSTALL" && "$WINE64" "$DEMO_DRIVER" "$@" </dev/null >/dev/null 2>&1); }

shot_number=0
shot() {  # name
  shot_number=$((shot_number + 1))
  local file="$DEMO_SHOTS/$shot_number-$1.png"
  # The last paint of a step may still be on its way to the X server.
  sleep 0.5
  import -window root "$file"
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

search_books() {  # word
  local search="$DEMO_DIR/search.txt"
  printf '%s' "$1" > "$search"
  step "the search text could not be typed" type $IDC_SEARCH_EDIT "$(https_windows_path "$search")"
  step "the search button could not be pressed" press $IDC_SEARCH_BUTTON
  step "the search ticked no book" wait-count $IDC_SELECTION_LIST 1 10000
  shot "search-$1"
}

demo_round() {
  DEMO_SHOTS="$BUILD_ROOT/screenshots/demo"
  rm -rf "$DEMO_SHOTS" && mkdir -p "$DEMO_SHOTS"
  (cd "$DEMO_INSTALL" && exec "$WINE64" VYR3DownloadTool.exe) </dev/null >/dev/null 2>&1 &
  SESSION_PIDS+=($!)

  step "the main window did not appear" wait-main 60000
  step "the pen's books were not listed" wait-count $IDC_DEVICE_LIST 1 30000
  step "the book tree stayed empty" wait-count $IDC_BOOK_TREE 1 30000
  shot "pen-found-tree-filled"

  search_books "$DEMO_SEARCH"

  step "the download button could not be pressed" press $IDC_DOWNLOAD_BUTTON
  # The question comes when a ticked book is already on the pen.
  if driver wait-dialog 5000; then
    shot "replace-question"
    step "the replace question could not be answered" answer
  fi
  step "the pen did not show the downloaded books" wait-count $IDC_DEVICE_LIST "$DEMO_PEN_FILES" 120000
  shot "downloaded"

  step "the log pane could not be opened" press $IDC_LOG_TOGGLE
  shot "log-pane"

  search_books "$DEMO_MISSING_SEARCH"
  step "the download button could not be pressed" press $IDC_DOWNLOAD_BUTTON
  step "the failed book was not reported" wait-dialog 60000
  shot "message-window"
  step "the message window could not be closed" answer

  step "the tool did not close" close 20000
  log "the pen now holds: $(cd "$DEMO_DIR/pen" && find . -name '*.via' | sort | tr '\n' ' ')"
}
