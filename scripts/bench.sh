#!/usr/bin/env bash
# Benchmarks: builds the 64-bit programs, starts a display, the Wine prefix
# and the HTTPS server, makes the book files, runs every measurement several
# times side by side, prints a table of medians and ratios and writes it to
# <build>/results.md. Everything it started or made is gone when it ends.
#   bash scripts/bench.sh
# BENCH_RUNS (default 3) sets the runs per figure; BENCH_BOOK_MB (default 200)
# the book of the installation figures; BENCH_LARGE_MB (default 1024) the
# larger book of the memory figure. About 20 minutes with the defaults here
# (the 1 GiB book alone takes several); BENCH_LARGE_MB=512 shortens it.
# BENCH_WINDOW_ONLY=1 measures only the main window's figures (a few minutes).
# BENCH_PEN_RUNS (default 1) sets the runs of the two pens of set speed (10
# books onto a FUSE pen at 10 and at 3 MiB/s: about 6 minutes a run); where
# FUSE cannot mount, they are skipped with a line saying so.
# A figure whose program fails gets a line saying which and why, shows as
# not measured in the table, and the script ends with status 1 after it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# A build tree of its own, so timing never waits for or disturbs the tests'.
export VYR3_BUILD=${VYR3_BUILD:-$ROOT/build/bench}
source "$ROOT/scripts/lib/setup.sh"
source "$ROOT/scripts/lib/build.sh"
source "$ROOT/scripts/lib/session.sh"
source "$ROOT/scripts/lib/fusepen.sh"

RUNS=${BENCH_RUNS:-3}
WINDOW_ONLY=${BENCH_WINDOW_ONLY:-0}
LARGE_MB=${BENCH_LARGE_MB:-1024}
BOOK_MB=${BENCH_BOOK_MB:-200}
PEN_RUNS=${BENCH_PEN_RUNS:-1}
SMALL_MB=20
# The file that the copy and transfer steps are timed with, and the book the
# window downloads: the window's answers do not depend on the book's size.
STEP_MB=50
# The books of the list the window fetches.
LIST_BOOKS=20000
# The books onto the pens of set speed, from a server held to SERVER_KIB.
PEN_BOOKS=10
PEN_BOOK_MB=30
PEN_SERVER_KIB=$((12 * 1024))
PEN_RATES_MB=(10 3)

ensure_setup
# Only the benchmark programs and what they load; the tests are not needed.
BUILD_DIR="$BUILD_ROOT/x86_64"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
log "building the benchmark programs"
cmake --build "$BUILD_DIR" --target ToolInstallBench BaselineInstall CopyStepBench PenPullBench ReadStepBench MainWindowBench \
  PenRateBench -- --quiet
BIN="$BUILD_DIR/bench"

bench_cleanup() {
  rm -rf "${FIXTURES:-}" "${WORK:-}"
  session_cleanup
}
session_begin
trap bench_cleanup EXIT
# The tests' prefix of this build tree: windows appear at once without a
# window manager, as in the tests.
wine_environment x86_64
use_wine_prefix test
start_xvfb
source "$ROOT/scripts/services/https.sh"
start_https

FIXTURES="$VYR3_HTTPS_ROOT/bench"
WORK="$BUILD_ROOT/bench-work"
rm -rf "$FIXTURES" "$WORK" && mkdir -p "$FIXTURES" "$WORK"
RAW="$WORK/raw.txt"
FAILURES="$WORK/failures.txt"
: > "$RAW"
: > "$FAILURES"

make_book() {  # name, data size in MiB
  head -c 700 /dev/urandom > "$FIXTURES/$1.bhd"
  head -c "$(($2 << 20))" /dev/urandom > "$FIXTURES/$1.bda"
}

log "making the book files"
if [ "$WINDOW_ONLY" != 1 ]; then
  make_book big "$BOOK_MB"
  make_book small "$SMALL_MB"
  make_book large "$LARGE_MB"
fi
make_book step "$STEP_MB"
if [ "$WINDOW_ONLY" != 1 ]; then
  mkdir -p "$FIXTURES/pen"
  for book in $(seq 0 $((PEN_BOOKS - 1))); do
    head -c 700 /dev/urandom > "$FIXTURES/pen/pen$book.bhd"
    head -c $((PEN_BOOK_MB << 20)) /dev/urandom > "$FIXTURES/pen/pen$book.bda"
  done
fi
python3 - "$FIXTURES" "$LIST_BOOKS" "$RUNS" "$STEP_MB" <<'EOF'
import os, sys, zipfile
folder, books, runs, window_mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
# The zipped book holds the plain book's two files, deflated.
for kind in ("bhd", "bda"):
    if not os.path.exists(os.path.join(folder, f"big.{kind}")):
        continue
    with zipfile.ZipFile(os.path.join(folder, f"zbig.{kind}.zip"), "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.write(os.path.join(folder, f"big.{kind}"), f"Big.{kind}")
# Subjects, grades, units and books: 10 x 10 x 20 x 10 lines.
lines = ["; book list for the benchmark"]
n = 0
for s in range(10):
    for g in range(10):
        for u in range(20):
            for b in range(10):
                if n < books:
                    lines.append(f"lists/b{n}.bda {1000 + n} 科目{s}/年级{g}/单元{u}/课文{n}")
                n += 1
size = 700 + (window_mb << 20)
lines += [f"bench/step {size} 测速/Run{r}" for r in range(1, runs + 1)]
with open(os.path.join(folder, "VT-ABC.txt"), "w", encoding="utf-8-sig", newline="\r\n") as f:
    f.write("\n".join(lines) + "\n")
EOF

# Runs one benchmark program; its RESULT lines go to the raw file under label,
# also those of a program that fails on the way. A failure is said in one
# line and noted for the table; the benchmark goes on with the next figure.
# Wine's background processes keep the output open, so it goes through a file.
run_bench() {  # label, program, arguments...
  local label=$1 program=$2 out="$WORK/out.txt" rc=0
  shift 2
  timeout 1800 "$WINE64" "$BIN/$program.exe" "$@" >"$out" 2>&1 </dev/null || rc=$?
  tr -d '\r' < "$out" | awk -v label="$label" '$1 == "RESULT" { print label, $2, $3 }' >> "$RAW"
  if [ $rc -ne 0 ]; then
    tr -d '\r' < "$out" | grep -v '^RESULT ' >&2 || true
    local why
    why=$(tr -d '\r' < "$out" | sed -n 's/^FAILED: //p' | tail -1)
    log "FAILED: $label: $program exited with $rc${why:+: $why}"
    echo "$label: $program exited with $rc${why:+: $why}" >> "$FAILURES"
    return 1
  fi
}

BOOK_SIZE=$((700 + (BOOK_MB << 20)))
[ "$WINDOW_ONLY" = 1 ] || for run in $(seq "$RUNS"); do
  log "book installation, run $run of $RUNS"
  # Tool and yardstick alternate, so both see the same machine.
  run_bench tool_plain ToolInstallBench bench/big "$BOOK_SIZE" Big || true
  run_bench base_plain BaselineInstall /bench/big.bhd /bench/big.bda || true
  run_bench tool_zip ToolInstallBench bench/zbig.zip "$BOOK_SIZE" Big || true
  run_bench base_zip BaselineInstall /bench/zbig.bhd.zip /bench/zbig.bda.zip || true
  run_bench copy_step CopyStepBench "$(https_windows_path "$FIXTURES/step.bda")" || true
  run_bench read_step ReadStepBench /bench/step.bda || true
  run_bench pull PenPullBench "$(https_windows_path "$FIXTURES/big.bda")" 1 || true
done

if [ "$WINDOW_ONLY" != 1 ]; then
  log "peak memory: ${SMALL_MB} MiB and ${LARGE_MB} MiB books"
  run_bench mem_small ToolInstallBench bench/small $((700 + (SMALL_MB << 20))) Small || true
  run_bench mem_large ToolInstallBench bench/large $((700 + (LARGE_MB << 20))) Large || true
fi

# Pens of set speed: the tool's install of the books against the limit that
# raw transfers of the same run show. Each run mounts a fresh pen.
PEN_MOUNT="$WORK/pen"
if [ "$WINDOW_ONLY" != 1 ] && [ "$PEN_RUNS" -gt 0 ]; then
  for rate in "${PEN_RATES_MB[@]}"; do
    for run in $(seq "$PEN_RUNS"); do
      log "$PEN_BOOKS books onto a $rate MiB/s pen, run $run of $PEN_RUNS"
      rm -rf "$WORK/pen-backing"
      if ! fusepen_mount "$PEN_MOUNT" "$WORK/pen-backing" $((rate << 20)); then
        echo "pen_$rate: skipped, FUSE cannot mount here" >> "$FAILURES"
        break 2
      fi
      run_bench "pen_$rate" PenRateBench "$(https_windows_path "$PEN_MOUNT")" "/paced/$PEN_SERVER_KIB/bench/pen/" \
        "$PEN_BOOKS" $((PEN_BOOK_MB << 20)) || true
      fusepen_unmount "$PEN_MOUNT"
    done
  done
fi

log "main window: book list, download, device scan and ticks"
run_bench window MainWindowBench "$RUNS" || true

RESULTS="$BUILD_ROOT/results.md"
python3 - "$RAW" "$RESULTS" "$FAILURES" "$WINDOW_ONLY" "$RUNS" "$BOOK_MB" "$SMALL_MB" "$LARGE_MB" "$LIST_BOOKS" "$STEP_MB" \
  "$PEN_BOOKS" "$PEN_BOOK_MB" "$PEN_SERVER_KIB" "${PEN_RATES_MB[*]}" <<'EOF'
import math, re, statistics, sys, datetime, platform
raw, out, failures = sys.argv[1:4]
window_only, runs, book_mb, small_mb, large_mb, list_books, step_mb, pen_books, pen_book_mb, pen_server_kib = map(
    int, sys.argv[4:14])
pen_rates = [int(rate) for rate in sys.argv[14].split()]
values = {}
for line in open(raw):
    label, name, value = line.split()
    values.setdefault((label, name), []).append(float(value))
failed = [line.strip() for line in open(failures) if line.strip()]

# A figure that was not measured is NaN; its row says so.
def med(label, name):
    return statistics.median(values[(label, name)]) if (label, name) in values else math.nan

def top(label, name):
    return max(values[(label, name)]) if (label, name) in values else math.nan

MiB = 1 << 20
rows = []
def row(figure, value, note=""):
    rows.append((figure, value, note))

# The figures of a window-only run stand alone.
for kind, title, after in () if window_only else (("plain", "plain book", "copy"), ("zip", "zipped book", "unpack and copy")):
    tool, base = med(f"tool_{kind}", "seconds"), med(f"base_{kind}", "seconds")
    row(f"Install {book_mb} MiB {title}: tool", f"{tool:.2f} s ({book_mb / tool:.1f} MiB/s)",
        f"transfer {med(f'tool_{kind}', 'transfer_seconds'):.2f} s, then {after}")
    row(f"Install {book_mb} MiB {title}: yardstick", f"{base:.2f} s ({book_mb / base:.1f} MiB/s)",
        f"transfer {med(f'base_{kind}', 'transfer_seconds'):.2f} s, CopyFileW {med(f'base_{kind}', 'copy_seconds'):.2f} s")
    row(f"Install {book_mb} MiB {title}: ratio tool / yardstick", f"{tool / base:.2f}")
for kib in () if window_only else (1024, 512, 256, 64, 4):
    row(f"Copy {step_mb} MiB onto the pen, the tool's write in {kib} KiB chunks", f"{med('copy_step', f'timed_test_{kib}k_seconds'):.2f} s",
        f"{med('copy_step', f'timed_test_{kib}k_tests'):.0f} presence tests (at most one per 100 ms, and one before the rename)")
if not window_only:
    with_test, without = med("copy_step", "with_presence_test_seconds"), med("copy_step", "without_presence_test_seconds")
    row(f"Copy {step_mb} MiB onto the pen, 4 KiB chunks with a presence test after each", f"{with_test:.2f} s",
        f"{med('copy_step', 'presence_tests') / step_mb:.0f} tests per MiB, {med('copy_step', 'presence_test_microseconds'):.0f} µs each")
    row(f"Copy {step_mb} MiB onto the pen, 4 KiB chunks without presence test", f"{without:.2f} s")
    row(f"Copy {step_mb} MiB onto the pen, CopyFileW", f"{med('copy_step', 'copyfile_seconds'):.2f} s")
    row("Time from a pulled pen to status 30 during a copy", f"{med('pull', 'pull_to_status_seconds') * 1000:.0f} ms",
        f"longest of all {top('pull', 'pull_to_status_seconds') * 1000:.0f} ms")
    for name, what in (("raw_64k_seconds", "WinHTTP reads of 64 KiB"), ("raw_8k_seconds", "WinHTTP reads of 8 KiB")):
        row(f"Receive {step_mb} MiB, {what}", f"{med('read_step', name):.2f} s")
    client, raw_64k = med("read_step", "client_seconds"), med("read_step", "raw_64k_seconds")
    row(f"Receive {step_mb} MiB, the tool's client", f"{client:.2f} s",
        f"{med('read_step', 'client_reads'):.0f} reads of {med('read_step', 'client_mean_read_bytes') / 1024:.0f} KiB "
        f"on average; its certificate import and session before it {med('read_step', 'client_open_seconds') * 1000:.0f} ms")
    row(f"Receive {step_mb} MiB: ratio the tool's client / WinHTTP reads of 64 KiB", f"{client / raw_64k:.2f}")
    for label, mb in (("mem_small", small_mb), ("mem_large", large_mb)):
        row(f"Peak memory installing a {mb} MiB book", f"{med(label, 'peak_working_set') / MiB:.1f} MiB working set",
            f"{med(label, 'peak_pagefile') / MiB:.1f} MiB pagefile; {mb / med(label, 'seconds'):.1f} MiB/s")
    row(f"Peak memory difference {large_mb} MiB - {small_mb} MiB book",
        f"{(med('mem_large', 'peak_working_set') - med('mem_small', 'peak_working_set')) / MiB:+.1f} MiB working set",
        f"{(med('mem_large', 'peak_pagefile') - med('mem_small', 'peak_pagefile')) / MiB:+.1f} MiB pagefile")
for rate in () if window_only else pen_rates:
    label = f"pen_{rate}"
    tool, network, pen = med(label, "tool_seconds"), med(label, "network_seconds"), med(label, "pen_seconds")
    limit = math.nan if math.isnan(network) or math.isnan(pen) else max(network, pen)
    row(f"{pen_books} books onto a {rate} MiB/s pen: ratio tool / limit", f"{tool / limit:.2f}",
        f"tool {tool:.1f} s; raw network {network:.1f} s ({pen_books} books of {pen_book_mb} MiB, server held to "
        f"{pen_server_kib / 1024:.0f} MiB/s), raw pen {pen:.1f} s (CopyFileW onto a FUSE pen at {rate} MiB/s)")
for name, what in (("download_longest_answer", f"a {step_mb} MiB download"),
                   ("scan_longest_answer", "a device scan"),
                   ("list_longest_answer", f"the book list fetch and tree fill")):
    row(f"Longest WM_NULL answer during {what}", f"{med('window', name) * 1000:.0f} ms",
        f"median of the runs' longest; longest of all {top('window', name) * 1000:.0f} ms")
row(f"Book list of {list_books} lines: fetch and parse", f"{med('window', 'list_work_seconds'):.2f} s")
row(f"Book list of {list_books} lines: fill the tree, start to last item shown", f"{med('window', 'list_fill_seconds'):.2f} s",
    f"{med('window', 'tree_items'):.0f} tree items")
row(f"Search that ticks every book of the {list_books}-line tree: longest WM_NULL answer",
    f"{med('window', 'search_longest_answer') * 1000:.0f} ms", "one search")
row(f"Search that ticks every book of the {list_books}-line tree: selection list made",
    f"{med('window', 'search_select_seconds'):.2f} s", "the search button's press")
row(f"Search that ticks every book of the {list_books}-line tree: every tick shown",
    f"{med('window', 'search_tick_seconds'):.2f} s", "until the control shows the last tick")

for shape, what in (("20x1000", "20 top folders of 1,000 books"), ("2000x10", "2,000 top folders of 10 books")):
    for act, done in (("tick", "a search ticks every book"), ("untick", "a search that finds nothing unticks them")):
        row(f"{what}: {done}, every box shown", f"{med('window', f'shape_{shape}_{act}_seconds'):.2f} s",
            f"longest WM_NULL answer {med('window', f'shape_{shape}_{act}_longest_answer') * 1000:.0f} ms")

# Rows whose figures are missing, from a program that failed or was skipped.
def unmeasured(text):
    return re.search(r"\bnan\b", text) is not None
shown = []
for figure, value, note in rows:
    if unmeasured(value):
        value, note = "not measured", "see below"
    elif unmeasured(note):
        note = "partly not measured, see below"
    shown.append((figure, value, note))

lines = [f"Benchmarks of {datetime.date.today()} on {platform.node()}: medians of {runs} runs "
         f"(peak memory: one run each); MiB = 2^20 bytes.", "",
         "| Figure | Value | Detail |", "|---|---|---|"]
lines += [f"| {a} | {b} | {c} |" for a, b, c in shown]
if failed:
    lines += ["", "Not measured, or not in full:"] + [f"- {line}" for line in failed]
text = "\n".join(lines) + "\n"
open(out, "w").write(text)
print(text)
EOF
log "table written to $RESULTS"
if [ -s "$FAILURES" ]; then
  log "FAILED: $(wc -l < "$FAILURES") of the figures' programs failed or were skipped (listed below the table)"
  exit 1
fi
