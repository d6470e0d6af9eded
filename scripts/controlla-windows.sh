#!/usr/bin/env bash
# Compiles the Windows side of the platform layer with mingw-w64 (compile only), so that
# the Windows code paths keep building while only Linux runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=x86_64-w64-mingw32-g++-posix
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
n=0
for f in src/piattaforma/*.cpp; do
  [ -e "$f" ] || continue
  $CXX -std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -Isrc -I.deps/imgui-1.86 -c "$f" -o "$out/$(basename "$f").o"
  n=$((n + 1))
done
# The window's native dialogs, browser hand-over and ends from outside have Windows twins
# of their own.
for f in src/piattaforma/finestra/dialoghi_nativi.cpp src/piattaforma/finestra/indirizzi.cpp \
  src/piattaforma/finestra/chiusura.cpp; do
  $CXX -std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -Isrc -I.deps/imgui-1.86 -c "$f" -o "$out/$(basename "$f").o"
  n=$((n + 1))
done
# A tree without the platform layer's sources must not pass as checked.
[ "$n" -gt 2 ] || { echo "controlla-windows: no source of src/piattaforma found" >&2; exit 1; }
echo "controlla-windows: $n files of src/piattaforma compiled for Windows"
