#!/usr/bin/env bash
# Builds the benchmarks and runs them, printing for each figure the program's
# time or memory, its floor's and their ratio against the goal. Nothing here
# is asserted: the figures are for reading, and docs/performance.md explains
# them. Not part of the tests or of CI.
# Usage: tools/bench.sh            (about five minutes on two cores)
#        QUVERA_BENCH_QUICK=1 tools/bench.sh   (fewer runs, a rough table)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench

tools/install-deps.sh
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done

# The table alone goes to standard output; everything else to standard error.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUVERA_WERROR=ON \
  -DQUVERA_BUILD_TESTS=OFF -DQUVERA_BUILD_BENCHMARKS=ON >&2
cmake --build "$build" --target quvera quvera-bench-startup quvera-bench-floor-startup \
  quvera-bench-windows quvera-bench-assessment quvera-bench-open-another \
  quvera-bench-file-changes quvera-bench-floor-assessment quvera-bench-laudo >&2

export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="qt.qpa.*=false"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$build/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A display of the run's own: a start with a file is never handed to a copy of
# the program on the desktop the run was started from.
export DISPLAY=:quvera-bench-$$

bin=$build/benchmarks
work=$(mktemp -d "${TMPDIR:-/tmp}/quvera-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
delivered=$build/QuveraData.mdb
# The program keeps its recent list in the user's settings: here, in a folder
# of the run's own, never in a real home.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"

if [ "${QUVERA_BENCH_QUICK:-0}" = 1 ]; then
  rounds=2 runs=5 reps=1 memory_runs=1 min_time=0.05 open_reps=1 open_min_time=0.3
else
  rounds=15 runs=4 reps=5 memory_runs=3 min_time=0.1 open_reps=15 open_min_time=0.3
fi
# The numbers of changes of open file whose peak memories are compared.
few_changes=2 many_changes=50

# A folder holding a fresh copy of the delivered file.
fresh_folder() {
  local folder
  folder=$(mktemp -d "$work/folder.XXXXXX")
  cp "$delivered" "$folder/QuveraData.mdb"
  chmod 600 "$folder/QuveraData.mdb"
  echo "$folder"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# --- Start-up, whole process: the program against floor (a), in rounds that
# alternate the two so that a change in the machine's load touches both.
echo "Start-up: $rounds rounds of $runs runs each" >&2
program_folder=$(fresh_folder)
floor_folder=$(fresh_folder)
: >"$work/startup-program" && : >"$work/startup-floor"
for round in $(seq "$rounds"); do
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-csv "$work/startup.csv" \
    "$bin/quvera-bench-startup $program_folder" \
    "$bin/quvera-bench-floor-startup $floor_folder" >/dev/null
  # command,mean,stddev,median,...: the median of each, in ms.
  awk -F, 'NR == 2 { print $4 * 1000 }' "$work/startup.csv" >>"$work/startup-program"
  awk -F, 'NR == 3 { print $4 * 1000 }' "$work/startup.csv" >>"$work/startup-floor"
done
startup_program=$(median <"$work/startup-program")
startup_floor=$(median <"$work/startup-floor")

# --- Peak memory: a whole assessment against its floor (the floor windows
# and the floor report doing the same in one process), and against floor
# (a)'s start-up alone, as it was compared before.
echo "Peak memory: $memory_runs whole assessments" >&2
: >"$work/rss-program" && : >"$work/rss-floor" && : >"$work/rss-startup-floor"
for run in $(seq "$memory_runs"); do
  folder=$(fresh_folder)
  /usr/bin/time -f %M -o "$work/rss" "$bin/quvera-bench-assessment" "$folder" 2>/dev/null
  cat "$work/rss" >>"$work/rss-program"
  folder=$(fresh_folder)
  /usr/bin/time -f %M -o "$work/rss" "$bin/quvera-bench-floor-assessment" "$folder" 2>/dev/null
  cat "$work/rss" >>"$work/rss-floor"
  /usr/bin/time -f %M -o "$work/rss" "$bin/quvera-bench-floor-startup" "$floor_folder" 2>/dev/null
  cat "$work/rss" >>"$work/rss-startup-floor"
done
rss_program=$(median <"$work/rss-program")
rss_floor=$(median <"$work/rss-floor")
rss_startup_floor=$(median <"$work/rss-startup-floor")

# --- Peak memory after changes of open file: the main window on client A's
# file, then A and B in turn, few or many times, alternated run by run.
echo "Peak memory after $few_changes and $many_changes changes of file: $memory_runs runs each" >&2
: >"$work/rss-few" && : >"$work/rss-many"
for run in $(seq "$memory_runs"); do
  for changes in "$few_changes" "$many_changes"; do
    folder=$(mktemp -d "$work/clients.XXXXXX")
    "$bin/quvera-bench-file-changes" --make "$folder"
    /usr/bin/time -f %M -o "$work/rss" "$bin/quvera-bench-file-changes" "$folder" "$changes" \
      2>/dev/null
    if [ "$changes" = "$few_changes" ]; then cat "$work/rss" >>"$work/rss-few"; else
      cat "$work/rss" >>"$work/rss-many"; fi
  done
done
rss_few=$(median <"$work/rss-few")
rss_many=$(median <"$work/rss-many")

# --- Windows and report, in-process, repetitions interleaved at random.
echo "Windows and report: Google Benchmark, $reps repetitions" >&2
"$bin/quvera-bench-windows" --benchmark_repetitions="$reps" \
  --benchmark_min_time="$min_time" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/windows.csv" --benchmark_out_format=csv >"$work/windows.log" 2>&1 ||
  { cat "$work/windows.log" >&2; exit 1; }

# --- Opening another client's file, in-process, against its floor; the
# steps of the program's change are timed on their own too.
echo "Opening another client's file: Google Benchmark, $open_reps repetitions" >&2
"$bin/quvera-bench-open-another" --benchmark_repetitions="$open_reps" \
  --benchmark_min_time="$open_min_time" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/open.csv" --benchmark_out_format=csv >"$work/open.log" 2>&1 ||
  { cat "$work/open.log" >&2; exit 1; }

# --- The report with the laudo pages of all fifteen agents, in-process,
# against its floor.
echo "Laudo pages: Google Benchmark, $reps repetitions" >&2
"$bin/quvera-bench-laudo" --benchmark_repetitions="$reps" \
  --benchmark_min_time="$min_time" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/laudo.csv" --benchmark_out_format=csv >"$work/laudo.log" 2>&1 ||
  { cat "$work/laudo.log" >&2; exit 1; }

# The median (or the one run) of "SIDE:FIGURE", in ms, from the windows' run
# or, with a third argument "open" or "laudo", from that run's.
# A fourth argument "cpu" gives the processor time instead of the wall time.
timing() {
  local csv=$work/windows.csv count=$reps column=3
  if [ "${3:-}" = open ]; then csv=$work/open.csv count=$open_reps; fi
  if [ "${3:-}" = laudo ]; then csv=$work/laudo.csv; fi
  if [ "${4:-}" = cpu ]; then column=4; fi
  awk -F, -v want="$1:$2" -v reps="$count" -v column="$column" '
    { name = $1; gsub(/"/, "", name); sub(/\/iterations:[0-9]+/, "", name) }
    reps > 1 && name == want "/real_time_median" { print $column; exit }
    reps == 1 && name == want "/real_time" { print $column; exit }' "$csv"
}

row() { # figure, program, floor, unit, goal
  awk -v f="$1" -v p="$2" -v b="$3" -v u="$4" -v g="$5" 'BEGIN {
    r = sprintf("%.2f", p / b) + 0  # judged as printed
    printf "| %s | %.1f %s | %.1f %s | %.2f | %.1f | %s |\n", f, p, u, b, u, r, g,
      (r <= g ? "within" : "above")
  }'
}

echo
echo "Load average before and after: $load_before / $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
echo
echo "| figure | program | floor | ratio | goal | |"
echo "|---|---:|---:|---:|---:|---|"
row "start-up to the main window shown (floor a)" "$startup_program" "$startup_floor" ms 1.0
row "screening form, nothing stored (floor b)" "$(timing program screening.nothing-stored)" \
  "$(timing floor screening.nothing-stored)" ms 1.5
row "screening form, 15 Não stored, runs at 0 (floor b, no writes)" \
  "$(timing program screening.15-nao-stored)" "$(timing floor screening.15-nao-stored)" ms 1.5
row "screening form, 15 Não stored over scores (floor b + 67 rows, one commit)" \
  "$(timing program screening.15-nao-over-scores)" \
  "$(timing floor screening.15-nao-over-scores)" ms 1.5
for hazard in $(seq -w 1 15); do
  row "questionnaire $hazard, all answered, left (its floor)" \
    "$(timing program "questionnaire.$hazard")" "$(timing floor "questionnaire.$hazard")" ms 1.5
done
row "results window, fifteen grades (its floor)" "$(timing program results)" \
  "$(timing floor results)" ms 1.5
row "laudo window, fifteen agents found (its floor)" "$(timing program laudo)" \
  "$(timing floor laudo)" ms 1.5
row "report to PDF (floor c)" "$(timing program report)" "$(timing floor report)" ms 1.5
row "PDF/A report saved (floor c to a PDF/A file)" "$(timing program report.pdfa)" \
  "$(timing floor report.pdfa)" ms 1.2
row "signed PDF/A report saved (floor c to a PDF/A file + one RSA-2048 signature)" \
  "$(timing program report.signed)" "$(timing floor report.signed)" ms 1.5
row "PDF/A report with the laudo pages of 15 agents, 2,000 characters a text, 30 groups (floor c to a PDF/A file)" \
  "$(timing program laudo.pdfa laudo)" "$(timing floor laudo.pdfa laudo)" ms 1.2
row "peak memory, whole assessment (floor windows and report)" \
  "$(awk -v k="$rss_program" 'BEGIN { print k / 1024 }')" \
  "$(awk -v k="$rss_floor" 'BEGIN { print k / 1024 }')" MB 1.2
row "opening another client's file, A and B in turn (its floor)" \
  "$(timing program open-another open)" "$(timing floor open-another open)" ms 1.2
# Here the floor is the few changes' peak, and the goal a difference.
awk -v many="$rss_many" -v few="$rss_few" -v m="$many_changes" -v f="$few_changes" 'BEGIN {
  d = sprintf("%.1f", (many - few) / 1024) + 0  # judged as printed
  printf "| peak memory after %d changes of open file (after %d) | %.1f MB | %.1f MB | %+.1f MB | 1.0 MB | %s |\n",
    m, f, many / 1024, few / 1024, d, (d <= 1.0 ? "within" : "above")
}'
echo
grep '^floor (c) draws' "$work/windows.log" || true
printf "The laudo laid out alone (measured on the PDF/A page): %.1f ms\n" "$(timing step laudo.layout laudo)"
awk -v program="$(timing program open-another open cpu)" -v floor="$(timing floor open-another open cpu)" 'BEGIN {
  printf "Opening another client'"'"'s file, processor time: program %.1f ms, floor %.1f ms (%.2f)\n",
    program, floor, program / floor
}'
awk -v store="$(timing step store-opening open)" -v kdf="$(timing step key-derivation open)" \
  -v floor="$(timing floor open-another open)" -v check="$(timing step floor-and-quick-check open)" \
  -v note="$(timing step note-open-file open)" -v company="$(timing step company-name open)" \
  -v recent="$(timing step recent-list open)" 'BEGIN {
  printf "Its steps alone: the store'"'"'s opening %.1f ms (one key derivation %.1f ms); the floor with quick_check %.1f ms (%+.2f ms); title and recent list %.2f ms (company name %.2f ms, recent list written %.2f ms)\n",
    store, kdf, check, check - floor, note, company, recent
}'
awk -v durable="$(timing step durable-write)" -v info="$(timing step document-info)" \
  -v signature="$(timing step signature)" -v rsa="$(timing step rsa-signature)" 'BEGIN {
  printf "The report files'"'"' steps alone: the durable write %.2f ms; the document information and XMP %.2f ms; the signature (update, CMS) %.2f ms, of which one RSA-2048 signature %.2f ms\n",
    durable, info, signature, rsa
}'
awk -v program="$rss_program" -v floor="$rss_startup_floor" 'BEGIN {
  printf "Peak memory of a whole assessment against floor (a)'"'"'s start-up alone: %.1f MB, %.1f MB (%.2f)\n",
    program / 1024, floor / 1024, program / floor
}'
echo "The peak memories after changes of file are medians of $memory_runs runs each."
echo "Times are medians; the windows' over $reps repetitions, the opening's over $open_reps, start-up over $rounds rounds of $runs runs."
