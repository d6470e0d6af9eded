#!/usr/bin/env bash
# Figures of the map: tile decoding and filling a 1280 x 820 view.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/bench/bench_mappa
