#!/usr/bin/env bash
# Runs a command in a private session as a signed-in desktop user has one: under Xvfb, with a D-Bus
# session and an unlocked secret service (where the program keeps its keys), in a throw-away home.
#   bench/in_session.sh command [arguments...]
set -euo pipefail
session=$(mktemp -d)
trap 'rm -rf "$session"' EXIT
mkdir -m 700 "$session/runtime"
HOME="$session" XDG_RUNTIME_DIR="$session/runtime" \
    xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- sh -c \
    'printf bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' sh "$@"
