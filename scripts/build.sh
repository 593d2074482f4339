#!/usr/bin/env bash
# Configures (once) and builds the shared build tree that run.sh and test.sh both use.
#   scripts/build.sh [target ...]     (default: everything)
#   VELMORA_JOBS=N                    compile jobs (default: one per processor)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VELMORA_BUILD:-$top/build}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Re-glob the sources first (cheap when nothing changed); a header added since the last build must
# make the moc step run again, which Ninja's autogen time stamp alone does not notice.
ninja -C "$build" build.ninja >/dev/null
find "$build" -name AutogenInfo.json -path '*_autogen.dir/*' | while read -r info; do
    stamp="${info%/CMakeFiles/*}/$(basename "$(dirname "$info")" .dir)/timestamp"
    if [ -f "$stamp" ] && [ "$info" -nt "$stamp" ]; then rm -f "$stamp"; fi
done
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${VELMORA_JOBS:-$(nproc)}" "${targets[@]}"
