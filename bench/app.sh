#!/usr/bin/env bash
# Figures of the main window: frame_10000_median_ms, frame_10000_p99_ms,
# frame_100000_median_ms, frame_100000_p99_ms, startup_first_frame_ms; the real program's
# rss_10000_mb, real_pan_10000_ms, rss_100000_mb, idle_cpu_100000_pct; the side panel's own
# pannello_* and elenco_* figures; the font atlas's font_atlas_* figures.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/bench/bench_app_frame
./build/bench/bench_app_pannello
./build/bench/bench_app_avvio
./build/bench/bench_app_reale
./build/bench/bench_app_font
