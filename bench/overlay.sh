#!/usr/bin/env bash
# Figures of the map overlay: time of one disegna_mappa call per frame.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x ./build/bench/bench_overlay ] && ./build/bench/bench_overlay
