#!/bin/bash
# Runs a test under an X server of its own. The server picks a free display and writes its number to
# a pipe (-displayfd), so tests started side by side never race for one; xvfb-run's ready signal can
# arrive before it waits for it on a loaded machine and leave it waiting forever.
# Usage: xvfb_run.sh WxHxD command [args...]
set -u
screen=$1
shift
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
read -r display <"$dir/display"
if [ -z "${display:-}" ]; then
    echo "xvfb_run.sh: the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
DISPLAY=:$display "$@"
