#!/usr/bin/env bash
# Figures: ricerca_risposta_10_voci_us, ricerca_risposta_N_mib_ms, sha256_mb_s,
# ricerca_loopback_ms, aggiornamento_64mb_loopback_ms, aggiornamento_loopback_mb_s.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/bench/bench_rete
