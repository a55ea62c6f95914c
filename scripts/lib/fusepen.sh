# A pen of a real pen's speed for the tests and the benchmark: a folder
# mounted through our FUSE file system (tests/fusepen), which passes every
# operation through to a backing folder and holds reads and writes to a set
# rate and latency. Sourced after session.sh: a mount is also taken away by
# session_cleanup, whatever way the run ends.
#   fusepen_mount <mount point> <backing folder> <bytes per second> [latency ms]
#   fusepen_unmount <mount point>
# fusepen_mount returns 1 with one line saying why where FUSE cannot mount.

declare -A FUSEPEN_PIDS=()

# Built natively beside the Windows targets, again when its source changed.
fusepen_build() {
  local source="$ROOT/tests/fusepen/fusepen.c"
  FUSEPEN="$BUILD_ROOT/tools/fusepen"
  if [ ! -x "$FUSEPEN" ] || [ "$source" -nt "$FUSEPEN" ]; then
    mkdir -p "$(dirname "$FUSEPEN")"
    # shellcheck disable=SC2046  # pkg-config's words are separate arguments
    gcc -O2 -Wall -o "$FUSEPEN" "$source" $(pkg-config --cflags --libs fuse3) || return 1
  fi
}

fusepen_mount() {  # mount point, backing folder, bytes per second, [latency ms]
  local mount=$1 backing=$2 rate=$3 latency=${4:-0} pid deadline
  if [ ! -c /dev/fuse ]; then
    log "no pen of set speed: /dev/fuse is missing, FUSE cannot mount here"
    return 1
  fi
  fusepen_build || { log "no pen of set speed: tests/fusepen/fusepen.c did not build"; return 1; }
  mkdir -p "$mount" "$backing"
  "$FUSEPEN" "$backing" "$mount" "$rate" "$latency" 2>"$BUILD_ROOT/tools/fusepen.log" &
  pid=$!
  deadline=$((SECONDS + 10))
  until mountpoint -q "$mount"; do
    if ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      kill "$pid" 2>/dev/null || true
      log "no pen of set speed: FUSE cannot mount here ($(head -c 200 "$BUILD_ROOT/tools/fusepen.log" | tr '\n' ' '))"
      return 1
    fi
    sleep 0.05
  done
  FUSEPEN_PIDS[$mount]=$pid
  SESSION_PIDS+=("$pid")
  SESSION_MOUNTS+=("$mount")
}

# The file system ends with its mount; one that outlives it is stopped.
fusepen_unmount() {  # mount point
  local mount=$1 pid=${FUSEPEN_PIDS[$1]:-} deadline=$((SECONDS + 10))
  if mountpoint -q "$mount"; then
    umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || log "could not unmount $mount"
  fi
  [ -n "$pid" ] || return 0
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  unset "FUSEPEN_PIDS[$mount]"
}
