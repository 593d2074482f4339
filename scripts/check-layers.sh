#!/usr/bin/env bash
# Checks the include rules between the layers (run by ./test.sh --lint):
#   platform/ knows no portal code: nothing of app/, core/ or presentation/;
#   core/ nothing of app/ or presentation/;
#   host/ (the launcher) nothing of the app library, which it loads at run time;
#   app/ (providers, states, models) nothing of presentation/ (screens, widgets): a provider reports
#   an outcome and the screen shows the dialog or navigates; only the files listed below may;
#   outside a module's own folder, nothing includes its internals (platform/webview, platform/media,
#   platform/camera, platform/print, platform/secrets, platform/ciphers, platform/animation): the app
#   reaches a module through its interface in platform/modules/, or the module's engine would load
#   with the app; nor those of the camera stand-in (platform/camera_test_double), which only a build
#   tree has.
# Prints every include that breaks a rule and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

failed=0
# check LABEL DIRS... -- PATTERN : lists the includes in DIRS matching PATTERN.
check() {
    local label=$1 pattern=$2
    shift 2
    local hits
    hits=$(git ls-files -- "$@" | grep -E '\.(cpp|h)$' | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)" || true)
    if [ -n "$hits" ]; then
        echo "$label:"
        echo "$hits" | sed 's/^/  /'
        failed=1
    fi
}

check "platform/ includes portal code" 'app/|core/|presentation/' platform
check "core/ includes app/ or presentation/" 'app/|presentation/' core
check "host/ includes the app library's code" 'app/|core/|presentation/' host

# The files of app/ that may include presentation/, each with its reason.
app_knows_screens=(
    # The route table makes the screens: it is the one place of app/ that knows them, part of the
    # app frame that composes the program (the host loads the library and includes none of it).
    app/routes/app_router.cpp
    # The app frame, the root view: it holds the presenter of the API client's reports.
    app/core.cpp
)
app_files=$(git ls-files -- app | grep -E '\.(cpp|h)$' | grep -vxF -f <(printf '%s\n' "${app_knows_screens[@]}") || true)
hits=$(echo "$app_files" | xargs -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"presentation/' || true)
if [ -n "$hits" ]; then
    echo "app/ includes presentation/ outside the files listed in scripts/check-layers.sh:"
    echo "$hits" | sed 's/^/  /'
    failed=1
fi
for module in webview media camera camera_test_double print secrets ciphers animation; do
    # The module's own folder and its tests may include its internals.
    others=$(git ls-files -- app core presentation host platform | grep -E '\.(cpp|h)$' | grep -v "^platform/$module/" || true)
    hits=$(echo "$others" | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"platform/$module/" || true)
    if [ -n "$hits" ]; then
        echo "the internals of the $module module included from outside it:"
        echo "$hits" | sed 's/^/  /'
        failed=1
    fi
done
if [ "$failed" = 1 ]; then
    echo "layer check failed" >&2
fi
exit "$failed"
