#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are not installed yet.
# A fast no-op when everything is there.
#   scripts/install-deps.sh           what building and running need
#   scripts/install-deps.sh --tests   also the packages of the list's "[tests only]" section
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

with_tests=0
case "${1:-}" in
    --tests) with_tests=1 ;;
    "") ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
section=main
while read -r line; do
    line=${line%%#*}
    if [[ "$line" =~ ^[[:space:]]*\[tests\ only\][[:space:]]*$ ]]; then
        section=tests
        continue
    fi
    read -r pkg cmd <<<"$line" || true
    [ -n "${pkg:-}" ] || continue
    [ "$section" = main ] || [ "$with_tests" = 1 ] || continue
    # "pkg cmd:NAME" installs pkg only when no NAME is on PATH (npm comes with some Node builds).
    if [ -n "${cmd:-}" ] && command -v "${cmd#cmd:}" >/dev/null 2>&1; then
        continue
    fi
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done <"$here/debian-packages.txt"

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

"$here/fetch-fonts.sh"
