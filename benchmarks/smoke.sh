#!/usr/bin/env bash
# Runs every benchmark program once, briefly, each on a new assessment file,
# so that a change that breaks them shows in the test run. It times nothing:
# the figures are tools/bench.sh's.
# Usage: benchmarks/smoke.sh BENCHMARK_BIN_DIR MAKE_ASSESSMENT_FILE_TOOL
set -euo pipefail
bin=$1
make_file=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quvera-bench-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The recent list goes to the user's settings: here, into the run's folder.
export XDG_CONFIG_HOME=$work/config

fresh_folder() {
  local folder
  folder=$(mktemp -d "$work/folder.XXXXXX")
  "$make_file" "$folder/QuveraData.mdb" >/dev/null
  echo "$folder"
}

"$bin/quvera-bench-startup" "$(fresh_folder)"
"$bin/quvera-bench-floor-startup" "$(fresh_folder)"
folder=$(fresh_folder)
QUVERA_BENCH_STEPS=1 "$bin/quvera-bench-assessment" "$folder"
test -s "$folder/report.pdf"
folder=$(fresh_folder)
QUVERA_BENCH_STEPS=1 "$bin/quvera-bench-floor-assessment" "$folder"
test -s "$folder/report.pdf"
"$bin/quvera-bench-windows" --benchmark_min_time=0 --benchmark_repetitions=1
clients=$(mktemp -d "$work/clients.XXXXXX")
"$bin/quvera-bench-file-changes" --make "$clients"
QUVERA_BENCH_STEPS=1 "$bin/quvera-bench-file-changes" "$clients" 2
grep -q 'Cliente-B.quvera' "$XDG_CONFIG_HOME/quvera/quvera.ini"
"$bin/quvera-bench-open-another" --benchmark_min_time=0 --benchmark_repetitions=1
