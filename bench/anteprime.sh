#!/usr/bin/env bash
# Figures: preview_12mp_ms, preview_full_decode_ms, preview_ratio_vs_full,
# preview_ratio_vs_vips (and tile_256_decode_us for the map tiles).
set -euo pipefail
cd "$(dirname "$0")/.."
./build/bench/bench_anteprime ./build/bench/anteprima_file "$(command -v vipsthumbnail || true)"
