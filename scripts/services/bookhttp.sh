# Plain-HTTP book server for the book plug-in's tests: loopback only, on a
# free port. Exports BOOKHTTP_PORT and BOOKHTTP_ROOT (the folder it serves;
# each test fills a folder of its own there).
start_bookhttp() {
  local root="$BUILD_ROOT/bookhttp"
  local portfile="$root.port"
  rm -rf "$root" "$portfile" && mkdir -p "$root"
  python3 "$ROOT/scripts/services/bookhttp.py" "$root" "$portfile" &
  SESSION_PIDS+=($!)
  local deadline=$((SECONDS + 10))
  while [ ! -s "$portfile" ]; do
    [ $SECONDS -lt $deadline ] || { log "book server did not start"; return 1; }
    sleep 0.1
  done
  export BOOKHTTP_PORT
  BOOKHTTP_PORT=$(cat "$portfile")
  export BOOKHTTP_ROOT="$root"
}
