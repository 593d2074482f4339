#!/usr/bin/env bash
# Start-up, memory and sign-in benchmarks of the program against an empty Qt window, under Xvfb,
# on a Release build of its own (build-bench/). Prints a table and writes build/bench/results.json.
#   bench/run.sh [runs]      (default 7 runs of each figure)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/install-deps.sh"
build="$top/build-bench"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
VELMORA_BUILD="$build" "$top/scripts/build.sh" velmora_student_portal_new empty_window bare_web_view ecard_bench velmora_demo_backend >/dev/null
mkdir -p "$top/build/bench"

"$top/bench/in_session.sh" python3 "$top/bench/bench.py" --build "$build" \
    --out "$top/build/bench/results.json" --runs "${1:-7}"
