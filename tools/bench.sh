#!/usr/bin/env bash
# Builds the benchmarks and runs them, printing for each figure the program's
# time or memory, its floor's and their ratio against the goal. Nothing here
# is asserted: the figures are for reading, and docs/performance.md explains
# them. Not part of the tests or of CI.
# Usage: tools/bench.sh            (about three minutes on two cores)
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
  quvera-bench-windows quvera-bench-assessment >&2

export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="qt.qpa.*=false"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$build/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

bin=$build/benchmarks
work=$(mktemp -d "${TMPDIR:-/tmp}/quvera-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
delivered=$build/QuveraData.mdb

if [ "${QUVERA_BENCH_QUICK:-0}" = 1 ]; then
  rounds=2 runs=5 reps=1 memory_runs=1 min_time=0.05
else
  rounds=15 runs=4 reps=5 memory_runs=3 min_time=0.1
fi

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

# --- Peak memory: a whole assessment against floor (a)'s start-up.
echo "Peak memory: $memory_runs whole assessments" >&2
: >"$work/rss-program" && : >"$work/rss-floor"
for run in $(seq "$memory_runs"); do
  folder=$(fresh_folder)
  /usr/bin/time -f %M -o "$work/rss" "$bin/quvera-bench-assessment" "$folder" 2>/dev/null
  cat "$work/rss" >>"$work/rss-program"
  /usr/bin/time -f %M -o "$work/rss" "$bin/quvera-bench-floor-startup" "$floor_folder" 2>/dev/null
  cat "$work/rss" >>"$work/rss-floor"
done
rss_program=$(median <"$work/rss-program")
rss_floor=$(median <"$work/rss-floor")

# --- Windows and report, in-process, repetitions interleaved at random.
echo "Windows and report: Google Benchmark, $reps repetitions" >&2
"$bin/quvera-bench-windows" --benchmark_repetitions="$reps" \
  --benchmark_min_time="$min_time" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/windows.csv" --benchmark_out_format=csv >"$work/windows.log" 2>&1 ||
  { cat "$work/windows.log" >&2; exit 1; }

# The median (or the one run) of "SIDE:FIGURE", in ms.
timing() {
  awk -F, -v want="$1:$2" -v reps="$reps" '
    { name = $1; gsub(/"/, "", name) }
    reps > 1 && name == want "/real_time_median" { print $3; exit }
    reps == 1 && name == want "/real_time" { print $3; exit }' "$work/windows.csv"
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
row "report to PDF (floor c)" "$(timing program report)" "$(timing floor report)" ms 1.5
row "peak memory, whole assessment (floor a)" "$(awk -v k="$rss_program" 'BEGIN { print k / 1024 }')" \
  "$(awk -v k="$rss_floor" 'BEGIN { print k / 1024 }')" MB 1.2
echo
grep '^floor (c) draws' "$work/windows.log" || true
echo "Times are medians; the windows' over $reps repetitions, start-up over $rounds rounds of $runs runs."
