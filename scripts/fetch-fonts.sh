#!/usr/bin/env bash
# Poppins is not packaged by Debian: take its TrueType files from the npm registry, once.
set -euo pipefail
dest="${VELMORA_FONT_CACHE:-$HOME/.cache/velmora-fonts}"
if [ -f "$dest/Poppins-Regular.ttf" ]; then exit 0; fi
mkdir -p "$dest"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent @expo-google-fonts/poppins@0.4.1 >/dev/null && tar xzf ./*.tgz)
for w in 400Regular:Regular 500Medium:Medium 600SemiBold:SemiBold 700Bold:Bold; do
    src=$(find "$tmp/package" -name "Poppins_${w%%:*}.ttf" | head -n 1)
    [ -n "$src" ] && cp "$src" "$dest/Poppins-${w##*:}.ttf"
done
test -f "$dest/Poppins-Regular.ttf"
