#!/usr/bin/env bash
# Draws the Windows icon (assets/windows/vadora-lavori.ico) from the program's SVG: the
# sizes Explorer and the taskbar use, 256 stored as PNG. Run it after changing the SVG;
# a test checks that the committed file is what this draws.
# Usage: icona-windows.sh [output file]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-assets/windows/vadora-lavori.ico}
svg=assets/example.vadora.MappaLavori.svg
for t in rsvg-convert icotool; do
  command -v "$t" >/dev/null || { echo "icona-windows: $t not found (scripts/setup.sh --test installs it)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bmp=()
for l in 16 24 32 48 64 128; do
  rsvg-convert --width "$l" --height "$l" --format png --output "$tmp/$l.png" "$svg"
  bmp+=("$tmp/$l.png")
done
rsvg-convert --width 256 --height 256 --format png --output "$tmp/256.png" "$svg"
mkdir -p "$(dirname "$out")"
icotool --create --output="$out" "${bmp[@]}" --raw="$tmp/256.png"
