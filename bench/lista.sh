#!/usr/bin/env bash
# Figures of the side panel: frame times with 10,000 and 100,000 jobs, list rebuilds.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x ./build/bench/bench_lista ] && ./build/bench/bench_lista
