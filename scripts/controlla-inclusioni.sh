#!/usr/bin/env bash
# The UI folders include one way: interfaccia <- mappa, ricerca, anteprime, aggiornamenti <- app.
# Fails, naming the lines, when a folder includes one at its own level or above it.
set -euo pipefail
cd "$(dirname "$0")/.."
sottosistemi=(mappa ricerca anteprime aggiornamenti)
errori=0
controlla() {  # <folder> <folders it must not include...>
  local cartella=$1; shift
  local vietati
  vietati=$(IFS='|'; echo "$*")
  # mappa/widget is the map widget's library, below the kit.
  if grep -nE "#include \"($vietati)/" "src/$cartella"/*.h "src/$cartella"/*.cpp | grep -v '"mappa/widget/'; then
    errori=1
  fi
}
controlla interfaccia app "${sottosistemi[@]}"
for s in "${sottosistemi[@]}"; do
  altri=()
  for t in "${sottosistemi[@]}"; do [ "$t" = "$s" ] || altri+=("$t"); done
  controlla "$s" app "${altri[@]}"
done
if [ "$errori" -ne 0 ]; then
  echo "controlla-inclusioni: the lines above include upwards or sideways" >&2
  exit 1
fi
echo "controlla-inclusioni: the UI folders include one way"
