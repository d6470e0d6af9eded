#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs the JSON reader's for about 20 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_lettore_json >/dev/null
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
cp fuzz/corpus/lettore_json/* "$lavoro"/
./build-fuzz/fuzz/fuzz_lettore_json -max_total_time=20 -max_len=4096 -timeout=10 \
  -print_final_stats=0 "$lavoro" 2>&1 | tail -n 2
echo "fuzz-smoke: the JSON reader ran 20 s without a failure"
