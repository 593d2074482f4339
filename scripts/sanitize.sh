#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer (g++) in
# build-asan/ and runs the whole suite there. A finding ends its test with a report.
#   scripts/sanitize.sh [ctest arguments]
# Findings inside system libraries are suppressed in tests/sanitizers/*.supp, one reason per entry.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VELMORA_ASAN_BUILD:-$top/build-asan}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON
fi
VELMORA_BUILD="$build" "$top/scripts/build.sh"

supp="$top/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
# The web engine's own allocator frees Chromium objects with a smaller static type than they were
# made with (in QtWebEngineCore, at the end of every web view): the test that loads the engine runs
# without that one check, every other check on.
web_tests="^tst_modules$"
status=0
ctest --output-on-failure --parallel "${VELMORA_JOBS:-$(nproc)}" --timeout 1200 -E "$web_tests" "$@" || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0" \
    ctest --output-on-failure --timeout 1200 -R "$web_tests" "$@" || status=1
exit $status
