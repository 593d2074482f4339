#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer (g++) in
# build-asan/ and runs the whole suite there. A finding ends its test with a report.
#   scripts/sanitize.sh [ctest arguments]
# With ctest arguments that choose tests (-R, -E, -L ...), only those tests' programs and what they
# link are built and run: on a busy machine the suite can be checked in batches.
# Findings inside system libraries are suppressed in tests/sanitizers/*.supp, one reason per entry.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VELMORA_ASAN_BUILD:-$top/build-asan}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON
fi
# Tests added since the last configure are known once the sources are globbed again.
ninja -C "$build" build.ninja >/dev/null
mapfile -t chosen < <(cd "$build" && ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
if [ ${#chosen[@]} -eq 0 ]; then
    echo "No test chosen by: $*" >&2
    exit 1
fi
targets=()
if [ $# -gt 0 ]; then
    for t in "${chosen[@]}"; do
        if ninja -C "$build" -t query "$t" >/dev/null 2>&1; then targets+=("$t"); fi
    done
fi
# No arguments (or only tests that are no program of their own): everything.
VELMORA_BUILD="$build" "$top/scripts/build.sh" "${targets[@]}"

supp="$top/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QTWEBENGINE_DISABLE_SANDBOX=1
# Mesa's driver (swrast_dri.so and its libdrm, libsensors, libpciaccess) is unloaded when the X
# display closes, before the leak check: what its globals still hold would be reported as leaked
# from an unknown module. A dlclose() that keeps every library loaded leaves those roots in place;
# it allocates nothing, so ASan's own check that it comes first is not needed.
keep="$build/keep_libraries_loaded.so"
if [ ! -f "$keep" ]; then
    printf 'int dlclose(void* handle) { (void)handle; return 0; }\n' | cc -shared -fPIC -x c -o "$keep" -
fi
export LD_PRELOAD="$keep${LD_PRELOAD:+:$LD_PRELOAD}"
ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
cd "$build"
# The web engine's own allocator frees Chromium objects with a smaller static type than they were
# made with (in QtWebEngineCore, at the end of every web view): the tests that make web views in
# their own process, or start the program that does, run without that one check, every other check on.
web_tests=" tst_modules tst_modules_off_thread tst_web_adapter tst_web_video_player tst_exams_web tst_home_web tst_home_engine
    tst_home_screenshot tst_profile_web tst_browser_tab_web tst_browser_screen tst_browser_dashboard
    tst_popup_preload tst_popup_dialogs tst_video_gallery_players tst_welcome_video tst_native_player
    tst_logout_leaves_nothing tst_host "
plain=()
web=()
for t in "${chosen[@]}"; do
    if [[ "$web_tests" =~ [[:space:]]$t[[:space:]] ]]; then web+=("$t"); else plain+=("$t"); fi
done
names() {
    local IFS='|'
    echo "^($*)\$"
}
status=0
if [ ${#plain[@]} -gt 0 ]; then
    ctest --output-on-failure --parallel "${VELMORA_JOBS:-$(nproc)}" --timeout 1200 -R "$(names "${plain[@]}")" ||
        status=1
fi
if [ ${#web[@]} -gt 0 ]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0" \
        ctest --output-on-failure --timeout 1200 -R "$(names "${web[@]}")" || status=1
fi
exit $status
