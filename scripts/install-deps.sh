#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are not installed yet.
# A fast no-op when everything is there.
#   scripts/install-deps.sh           what building and running need
#   scripts/install-deps.sh --tests   also the packages of the list's "[tests only]" section
#   scripts/install-deps.sh --fuzz    also those of its "[fuzz only]" section (./test.sh --fuzz)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wanted=(main)
case "${1:-}" in
    --tests) wanted+=(tests) ;;
    --fuzz) wanted+=(fuzz) ;;
    "") ;;
    *) echo "usage: $0 [--tests|--fuzz]" >&2; exit 2 ;;
esac

missing=()
section=main
while read -r line; do
    line=${line%%#*}
    if [[ "$line" =~ ^[[:space:]]*\[([a-z]+)\ only\][[:space:]]*$ ]]; then
        section=${BASH_REMATCH[1]}
        continue
    fi
    read -r pkg cmd <<<"$line" || true
    [ -n "${pkg:-}" ] || continue
    [[ " ${wanted[*]} " == *" $section "* ]] || continue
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
