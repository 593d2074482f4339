#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh          all tests (CTest, in parallel)
#   ./test.sh --lint   builds, then checks the formatting, the layers' include rules and clang-tidy on
#                      the changed sources (scripts/lint.sh)
#   ./test.sh --fuzz [seconds] [target ...]   the fuzz targets for that long each (default 60), clang tree build-fuzz/
#   ./test.sh --sanitize         the whole suite under ASan and UBSan, g++ tree build-asan/
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = "--lint" ]; then
    "$top/scripts/install-deps.sh" --tests
    # clang-tidy reads the build's compilation database and its generated headers.
    "$top/scripts/build.sh"
    exec "$top/scripts/lint.sh"
fi

if [ "${1:-}" = "--fuzz" ]; then
    "$top/scripts/install-deps.sh" --fuzz
    shift
    exec "$top/scripts/fuzz.sh" "$@"
fi

# The tests also need the packages only they use (the Windows cross-compiler).
"$top/scripts/install-deps.sh" --tests
if [ "${1:-}" = "--sanitize" ]; then
    shift
    exec "$top/scripts/sanitize.sh" "$@"
fi
"$top/scripts/build.sh"
build="${VELMORA_BUILD:-$top/build}"
# QtWebEngine refuses to run as root with its sandbox on; the tests run it without.
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
ctest --output-on-failure --parallel "${VELMORA_JOBS:-$(nproc)}" --timeout 600 "$@"
