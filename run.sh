#!/usr/bin/env bash
# Builds the program and starts it against the demo backend on 127.0.0.1.
#   ./run.sh                 the program and the demo backend
#   ./run.sh --backend-only  only the demo backend (prints its address)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build="${VELMORA_BUILD:-$top/build}"

if [ "${1:-}" = "--backend-only" ]; then
    exec "$build/velmora_demo_backend" "${@:2}"
fi

addr_file=$(mktemp)
"$build/velmora_demo_backend" >"$addr_file" &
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
"$build/velmora_student_portal_new" "$@"
