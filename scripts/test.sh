#!/usr/bin/env bash
# Builds and runs the whole test suite: every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded modules under ThreadSanitizer, the Windows
# side of the platform layer compiled with mingw-w64, the Windows build with its tests
# under Wine, a short fuzzing smoke, and (among the CTest tests) an install into a staging
# folder with the desktop entry and AppStream metadata validated.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Every step runs, and the first that fails (or is missing) stops the run.
bash scripts/controlla-windows.sh
bash scripts/test-windows.sh
bash scripts/fuzz-smoke.sh
bash scripts/test-tsan.sh

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
