#!/usr/bin/env bash
# Builds the program (RelWithDebInfo) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vadora-lavori
exec ./build/src/vadora-lavori
