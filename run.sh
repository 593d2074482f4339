#!/usr/bin/env bash
# Builds the program and starts it against the demo backend on 127.0.0.1.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="${VELMORA_BUILD:-$top/build}"

usage() {
    cat <<'TEXT'
Usage: ./run.sh [--backend-only] [demo backend options]

Builds the program, its engine modules and the demo backend (not the tests), starts the demo
backend on 127.0.0.1 and the program against it.

  --backend-only        start only the demo backend and print its address
  -h, --help            show this text

Demo backend options (passed on to it):
TEXT
    "$build/velmora_demo_backend" --help 2>/dev/null | sed -n '/^Options:/,$p' | sed '1d;/-h, --help/d;/--help-all/d' \
        || echo "  (build once to list them)"
}

backend_only=0
backend_args=()
for arg in "$@"; do
    case "$arg" in
        -h|--help)
            usage
            exit 0 ;;
        --backend-only) backend_only=1 ;;
        *) backend_args+=("$arg") ;;
    esac
done

"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" velmora_student_portal_new velmora_demo_backend

if [ "$backend_only" = 1 ]; then
    exec "$build/velmora_demo_backend" "${backend_args[@]}"
fi

addr_file=$(mktemp)
"$build/velmora_demo_backend" "${backend_args[@]}" >"$addr_file" &
backend=$!
trap 'kill "$backend" 2>/dev/null || true; rm -f "$addr_file"' EXIT
for _ in $(seq 100); do
    [ -s "$addr_file" ] && break
    sleep 0.05
done
base=$(head -n 1 "$addr_file")
[ -n "$base" ] || { echo "The demo backend did not start." >&2; exit 1; }
echo "Demo backend at $base"

export VELMORA_BASE_URL="$base"
origin="${base%/velmora/pages/apis}"
export VELMORA_PORTAL_URL="$origin"
export VELMORA_SITE_URL="$origin"
export VELMORA_PRIVILEGE_CLUB_URL="$origin/privilege-club/"
export VELMORA_STUDENT_DETAILS_URL="$origin/velmora/pages/orientation/update_std_details.php"
export VELMORA_VIDEO_UPLOAD_URL="$origin/demo/pages/video_upload.html"
# The video site's player interface and thumbnails come from the demo backend's stand-in.
export VELMORA_APP_ROOT_URL="$origin/"
export VELMORA_VIDEO_YOUTUBE_HOST="${origin#http://}"
export VELMORA_VIDEO_YOUTUBE_THUMBNAIL_HOST="${origin#http://}"
export VELMORA_WELCOME_VIDEO_URL="https://www.youtube.com/watch?v=clockintro1"
# The gallery's Vimeo videos play in the demo backend's stand-in of the player page.
export VELMORA_VIDEO_VIMEO_PLAYER_HOST="${origin#http://}"
# The profile's support contacts until the backend's settings have been fetched.
export VELMORA_SUPPORT_WHATSAPP="${VELMORA_SUPPORT_WHATSAPP:-+44 7700 900460}"
export VELMORA_SUPPORT_EMAIL="${VELMORA_SUPPORT_EMAIL:-help@velmora.example}"
export VELMORA_SUPPORT_PHONE="${VELMORA_SUPPORT_PHONE:-+44 20 7946 0460}"
"$build/velmora_student_portal_new"
