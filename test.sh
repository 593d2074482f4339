#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh          all tests (CTest, in parallel)
#   ./test.sh --lint   builds, then checks the formatting, the layers' include rules and clang-tidy on
#                      the changed sources (scripts/lint.sh)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = "--lint" ]; then
    "$top/scripts/install-deps.sh" --tests
    # clang-tidy reads the build's compilation database and its generated headers.
    "$top/scripts/build.sh"
    exec "$top/scripts/lint.sh"
fi

# The tests also need the packages only they use (the Windows cross-compiler).
"$top/scripts/install-deps.sh" --tests
"$top/scripts/build.sh"
build="${VELMORA_BUILD:-$top/build}"
# QtWebEngine refuses to run as root with its sandbox on; the tests run it without.
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
ctest --output-on-failure --parallel "${VELMORA_JOBS:-$(nproc)}" --timeout 600 "$@"
