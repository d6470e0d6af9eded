#!/usr/bin/env bash
# The Windows build: cross-builds vadora-lavori.exe and its tests with mingw-w64 and runs
# the tests under Wine (each test program in a fresh Wine prefix, scripts/wine-esegui.sh),
# then starts the .exe once under Wine (scripts/fumo-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-windows.sh
cmake --preset windows >/dev/null
nice cmake --build --preset windows
ctest --preset windows
bash scripts/fumo-windows.sh
exit 0
