#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh          all tests (CTest, in parallel)
#   ./test.sh --lint   clang-format in check mode over the tree
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = "--lint" ]; then
    "$top/scripts/install-deps.sh"
    cd "$top"
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    exit 0
fi

# The tests also need the packages only they use (the Windows cross-compiler).
"$top/scripts/install-deps.sh" --tests
"$top/scripts/build.sh"
build="${VELMORA_BUILD:-$top/build}"
# QtWebEngine refuses to run as root with its sandbox on; the tests run it without.
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
ctest --output-on-failure --parallel "${VELMORA_JOBS:-$(nproc)}" --timeout 600 "$@"
