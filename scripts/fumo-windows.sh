#!/usr/bin/env bash
# Smoke test of vadora-lavori.exe under Wine: it starts with prepared settings in the
# prefix's roaming folder, draws its window on a private X server, writes the map view
# into "impostazioni.json" when told that the session ends (tests/fumo/fine_sessione.c),
# and again when it is closed as a window manager closes it.
#   ML_FUMO_SCHERMATA=FILE.png  also keeps a screenshot of the window (ImageMagick)
set -euo pipefail
cd "$(dirname "$0")/.."
RADICE=$PWD
EXE=$RADICE/build-windows/src/vadora-lavori.exe
[ -f "$EXE" ] || { echo "fumo-windows: $EXE not built" >&2; exit 1; }
# The version as the project sets it, the one place it is written.
versione=$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$versione" ] || { echo "fumo-windows: no project version in CMakeLists.txt" >&2; exit 1; }
TITOLO="Mappa lavori Vadora  "$'\xC2\xB7'"  v$versione"

lavoro=$(mktemp -d "${TMPDIR:-/tmp}/ml-fumo-XXXXXX")
xvfb=""
programma=""
fine() {
  [ -n "$programma" ] && kill "$programma" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  WINEPREFIX=$lavoro/prefisso wineserver -k >/dev/null 2>&1 || true
  rm -rf "$lavoro"
}
trap fine EXIT

cc -O1 -o "$lavoro/chiudi_finestra" tests/fumo/chiudi_finestra.c -lX11
x86_64-w64-mingw32-gcc-posix -municode -O1 -o "$lavoro/fine_sessione.exe" tests/fumo/fine_sessione.c

# A private X server on a display number it picks itself.
exec 8> "$lavoro/display"
Xvfb -displayfd 8 -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$lavoro/display" ] && break; sleep 0.1; done
numero=$(head -n1 "$lavoro/display")
[ -n "$numero" ] || { echo "fumo-windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$numero

export ML_WINE_PREFIX=$lavoro/prefisso
bash scripts/wine-esegui.sh cmd /c exit 0 >/dev/null 2>&1 || true
roaming=$ML_WINE_PREFIX/drive_c/users/$(id -un)/AppData/Roaming
[ -d "$roaming" ] || { echo "fumo-windows: no roaming folder in the Wine prefix" >&2; exit 1; }
impostazioni=$roaming/VadoraLavori/config/impostazioni.json
mkdir -p "${impostazioni%/*}"
# No update check at start: no test reaches the network.
printf '{"controlla_aggiornamenti": false}' > "$impostazioni"

ML_WINE_TIMEOUT=120 bash scripts/wine-esegui.sh "$EXE" > "$lavoro/uscita.txt" 2>&1 &
programma=$!

if ! "$lavoro/chiudi_finestra" "$TITOLO" 90 attendi; then
  echo "fumo-windows: FAILED: no window titled \"$TITOLO\"" >&2
  cat "$lavoro/uscita.txt" >&2
  exit 1
fi
# A moment for the first frames.
sleep 2
if [ -n "${ML_FUMO_SCHERMATA:-}" ]; then import -window root "$ML_FUMO_SCHERMATA" || true; fi
# The session ends (a logoff): the window agrees and the exit hook writes the map view at
# once, since the program may not run again afterwards.
if ! ML_WINE_TIMEOUT=60 bash scripts/wine-esegui.sh "$lavoro/fine_sessione.exe" "Mappa lavori" >>"$lavoro/uscita.txt" 2>&1; then
  echo "fumo-windows: FAILED: the window did not take the end of the session" >&2
  cat "$lavoro/uscita.txt" >&2
  exit 1
fi
if ! grep -qF '"ultimo_zoom": 9' "$impostazioni"; then
  echo "fumo-windows: FAILED: the end of the session did not write the map view:" >&2
  cat "$impostazioni" >&2
  exit 1
fi
rm -f "$impostazioni"
"$lavoro/chiudi_finestra" "$TITOLO" 10
esito=0
wait "$programma" || esito=$?
programma=""
if [ "$esito" != 0 ]; then
  echo "fumo-windows: FAILED: the program ended with status $esito after the close request" >&2
  cat "$lavoro/uscita.txt" >&2
  exit 1
fi
# The exit hook wrote the map view: a first run shows the whole region.
for atteso in '"ultima_lat": 46.3' '"ultima_lon": 8.88' '"ultimo_zoom": 9'; do
  if ! grep -qF "$atteso" "$impostazioni"; then
    echo "fumo-windows: FAILED: $atteso not in impostazioni.json:" >&2
    cat "$impostazioni" >&2
    exit 1
  fi
done
echo "fumo-windows: vadora-lavori.exe started under Wine, drew its window, closed and saved the map view"
