#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs each briefly: the JSON reader for about
# 20 seconds, every other target for a few seconds from its seed corpus (if any).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_all >/dev/null
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

corri() {  # target, seconds, largest input
  local nome=$1 secondi=$2 massimo=$3
  mkdir -p "$lavoro/$nome"
  local semi=fuzz/corpus/${nome#fuzz_}
  if [ -d "$semi" ]; then cp "$semi"/* "$lavoro/$nome"/; fi
  ./build-fuzz/fuzz/"$nome" -max_total_time="$secondi" -max_len="$massimo" -timeout=10 \
    -print_final_stats=0 -artifact_prefix="$lavoro/" "$lavoro/$nome" 2>&1 | tail -n 1
  echo "fuzz-smoke: $nome ran $secondi s without a failure"
}

corri fuzz_lettore_json 20 4096
corri fuzz_immagini 8 8192
corri fuzz_bmp 8 8192
corri fuzz_exif 5 1024
corri fuzz_risposta_ricerca 5 4096
corri fuzz_release 5 4096
corri fuzz_mappa_cache 5 1024
