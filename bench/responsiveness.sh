#!/usr/bin/env bash
# Whether the window keeps answering while a student walks through the program: the walks of
# bench/responsiveness_bench, in a private session (bench/in_session.sh), merged into one table
# (bench/responsiveness.py).
#   bench/responsiveness.sh [walks] [--trace]     (default 5 walks, each in a process of its own)
#   VELMORA_BUILD=build bench/responsiveness.sh   (another build tree; default: the Release tree
#                                                  build-bench/ that bench/run.sh uses)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VELMORA_BUILD:-$top/build-bench}"
if [ ! -f "$build/build.ninja" ]; then
    "$top/scripts/install-deps.sh"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
VELMORA_BUILD="$build" "$top/scripts/build.sh" responsiveness_bench >/dev/null
mkdir -p "$top/build/bench"

"$top/bench/in_session.sh" python3 "$top/bench/responsiveness.py" \
    --bench "$build/bench/responsiveness_bench" --out "$top/build/bench/responsiveness.json" \
    --walks "${1:-5}" ${2:+"$2"}
