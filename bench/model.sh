#!/usr/bin/env bash
# Data file: reading (with normalisation) and atomic writing, and Python's json.load of
# the same 10,000- and 100,000-job files side by side. Without python3 the ratios are
# left out.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$(./build/bench/bench_model "$dir")
echo "$out"
if ! command -v python3 >/dev/null 2>&1; then
  echo "model: python3 not found, read_ratio_vs_python figures skipped" >&2
  exit 0
fi
for n in 10000 100000; do
  nostri=$(echo "$out" | awk -v n="$n" '$1 == "read_" n "_ms:" {print $2}')
  python3 bench/confronta_python.py "$dir/lavori_$n.json" "$nostri" "$n"
done
