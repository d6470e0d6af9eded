#!/usr/bin/env bash
# The modules with threads of their own (channels, the window's repaint deadline, tile
# fetching, previews, search and update workers, HTTP) under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
programmi=(test_piattaforma test_finestra test_rete test_mappa_widget test_anteprime test_ricerca test_aggiornamenti)
cmake --build --preset tsan --target "${programmi[@]}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp}"
for p in "${programmi[@]}"; do
  echo "tsan: $p"
  # setarch -R: ThreadSanitizer needs the classic address layout on kernels with wide ASLR.
  setarch "$(uname -m)" -R "./build-tsan/tests/$p" --gtest_brief=1
done
