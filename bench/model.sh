#!/usr/bin/env bash
# Data file: reading (with normalisation) and atomic writing, and Python's json.load of
# the same 10,000-job file side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$(./build/bench/bench_model "$dir")
echo "$out"
nostri=$(echo "$out" | awk '/^read_10000_ms:/ {print $2}')
python3 bench/confronta_python.py "$dir/lavori_10000.json" "$nostri"
