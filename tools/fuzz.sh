#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) in the sanitizers' build, build/asan, and runs
# each for a bounded time, starting from files made afresh from a delivered
# assessment file.
# Usage: tools/fuzz.sh [seconds per target]   (60 by default)
# An input that breaks a promise is kept in build/asan/artifacts/; copy it into
# fuzz/regressions/open or fuzz/regressions/pages and tst_fuzz_replay replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build/asan

tools/install-deps.sh build
cmake --preset asan >/dev/null
cmake --build --preset asan --target quvera_fuzz_open quvera_fuzz_pages quvera-fuzz-starting-files \
    quvera-make-assessment-file

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/quvera-make-assessment-file" "$work/QuveraData.mdb"
"$build/fuzz/quvera-fuzz-starting-files" "$work/QuveraData.mdb" "$work/open" "$work/pages"
mkdir -p "$build/artifacts"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The two targets run side by side, one a core, each for the whole time.
fuzz_one() {
    local target=$1 started=$SECONDS
    local corpora=("$work/$target")
    if [ -d "fuzz/regressions/$target" ]; then
        corpora+=("fuzz/regressions/$target")
    fi
    local log="$build/quvera_fuzz_$target.log" status=0
    "$build/fuzz/quvera_fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "${corpora[@]}" >"$log" 2>&1 || status=$?
    local runs corpus
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    corpus=$(find "$work/$target" -type f | wc -l)
    if [ "$status" -ne 0 ]; then
        echo "quvera_fuzz_$target: an input broke a promise or crashed; see $log and $build/artifacts/"
        grep -E '^(broken:|==[0-9]+==ERROR|SUMMARY)' "$log" | head -20 || true
    fi
    echo "quvera_fuzz_$target: ${runs:-?} executions in $((SECONDS - started)) s, corpus $corpus inputs"
    return "$status"
}

pids=()
for target in open pages; do
    fuzz_one "$target" &
    pids+=($!)
done
passed=0
failed=0
for pid in "${pids[@]}"; do
    if wait "$pid"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
