#!/usr/bin/env bash
# What ./test.sh --lint checks: the formatting of every source, the include rules between the layers,
# and clang-tidy (.clang-tidy) on the sources that changed: on a branch, since it left main; on main,
# in its last commit (a merge brings all the branch changed). VELMORA_LINT_BASE=<commit> sets the base.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

echo "lint: formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "lint: layers"
scripts/check-layers.sh

base=${VELMORA_LINT_BASE:-}
if [ -z "$base" ]; then
    if git rev-parse -q --verify main >/dev/null && [ "$(git rev-parse HEAD)" != "$(git rev-parse main)" ]; then
        base=$(git merge-base HEAD main)
    elif git rev-parse -q --verify HEAD~1 >/dev/null; then
        base=HEAD~1
    else
        base=$(git hash-object -t tree /dev/null)
    fi
fi
# Changed sources, uncommitted ones included; a changed header brings the source beside it.
mapfile -t changed < <({
    git diff --name-only --diff-filter=AMR "$base" -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'
} | sed 's/\.h$/.cpp/' | sort -u)
build="${VELMORA_BUILD:-$top/build}"
# Only what the build compiles has its flags in the compilation database.
mapfile -t files < <(python3 - "$build/compile_commands.json" "${changed[@]}" <<'PY'
import json, os, sys
db = {os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
for f in sys.argv[2:]:
    if os.path.realpath(f) in db:
        print(f)
PY
)
echo "lint: clang-tidy on ${#files[@]} changed source(s) since $(git rev-parse --short "$base")"
[ ${#files[@]} -gt 0 ] || exit 0
# GCC's flags that clang does not know are dropped with a warning clang-tidy is told to ignore.
printf '%s\n' "${files[@]}" | xargs -P "${VELMORA_JOBS:-$(nproc)}" -n 1 \
    clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null
