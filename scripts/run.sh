#!/usr/bin/env bash
# Builds the program (RelWithDebInfo, without tests and benchmarks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset programma >/dev/null
cmake --build --preset programma --target vadora-lavori
exec ./build-programma/src/vadora-lavori
