#!/usr/bin/env bash
# Builds and runs the whole test suite: every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded modules under ThreadSanitizer, the Windows
# side of the platform layer compiled with mingw-w64, the Windows build with its tests
# under Wine, and a short fuzzing smoke.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

[ -x scripts/controlla-windows.sh ] && bash scripts/controlla-windows.sh
[ -x scripts/test-windows.sh ] && bash scripts/test-windows.sh
[ -x scripts/fuzz-smoke.sh ] && bash scripts/fuzz-smoke.sh
[ -x scripts/test-tsan.sh ] && bash scripts/test-tsan.sh

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
