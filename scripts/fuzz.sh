#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer in build-fuzz/ and runs each.
#   scripts/fuzz.sh [seconds] [target ...]    (default 60 s, every target)
#   VELMORA_FUZZ_PARALLEL=N   targets run at once (default 2)
#   VELMORA_JOBS=N            compile jobs
# Each target starts from its corpus in build-fuzz/corpus/<target>/, seeded from the fixtures and
# the demo data. A crash (or a hang past the time-out) is minimised into
# tests/fuzz/regressions/<target>/, which the ordinary ./test.sh replays; the run then fails.
# The figures of the run go to build-fuzz/fuzz-summary.txt. A target's own libFuzzer flags (a
# smaller -max_len for a slow parser) are one line in tests/fuzz/options/<target>.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VELMORA_FUZZ_BUILD:-$top/build-fuzz}"
seconds=60
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
parallel=${VELMORA_FUZZ_PARALLEL:-2}

if [ ! -f "$build/build.ninja" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF
fi
cmake --build "$build" --parallel "${VELMORA_JOBS:-$(nproc)}" --target velmora_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(cut -f1 "$build/fuzz_seeds.txt" | sort -u)
fi

# A slow input is a frozen window: one that takes longer than this (with the sanitizers' cost) fails.
timeout=${VELMORA_FUZZ_TIMEOUT:-25}
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
if [ -f "$top/tests/sanitizers/lsan.supp" ]; then
    export LSAN_OPTIONS="suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0"
fi

run_one() {
    local target=$1
    local exe="$build/fuzz/fuzz_$target"
    local corpus="$build/corpus/$target"
    local artifacts="$build/artifacts/$target"
    local log="$build/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    grep -P "^$target\t" "$build/fuzz_seeds.txt" | cut -f2 | while read -r seed; do
        cp -n "$seed" "$corpus/seed-$(sha1sum "$seed" | cut -c1-16)" 2>/dev/null || true
    done
    # A target's own libFuzzer flags, if it has any (one line in tests/fuzz/options/<target>).
    local options=()
    if [ -f "$top/tests/fuzz/options/$target" ]; then
        read -r -a options <"$top/tests/fuzz/options/$target"
    fi
    local status=0
    "$exe" "$corpus" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=4096 -print_final_stats=1 \
        "${options[@]}" -artifact_prefix="$artifacts/" >"$log" 2>&1 || status=$?
    local execs rate
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    local found=0
    for crash in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*; do
        [ -f "$crash" ] || continue
        found=$((found + 1))
        local kept="$top/tests/fuzz/regressions/$target"
        mkdir -p "$kept"
        local name
        name=$(basename "$crash")
        # The smallest input that still fails is what is kept and replayed.
        "$exe" -minimize_crash=1 -max_total_time=60 -timeout="$timeout" -rss_limit_mb=4096 \
            -exact_artifact_path="$kept/$name" "$crash" >>"$log.minimize" 2>&1 || true
        [ -f "$kept/$name" ] || cp "$crash" "$kept/$name"
        rm -f "$crash"
        echo "  $target: kept $kept/$name (log: $log)"
    done
    printf '%-20s %10s execs/s %12s execs %8s corpus %3s crashes (exit %s)\n' "$target" "$rate" "$execs" \
        "$(find "$corpus" -type f | wc -l)" "$found" "$status" >>"$build/fuzz-summary.txt"
    [ "$found" -eq 0 ] && [ "$status" -eq 0 ]
}
export -f run_one
export build seconds timeout top

: >"$build/fuzz-summary.txt"
echo "Fuzzing ${#targets[@]} targets for $seconds s each, $parallel at a time"
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} || failed=1
sort "$build/fuzz-summary.txt"
exit $failed
