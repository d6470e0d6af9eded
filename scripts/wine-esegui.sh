#!/usr/bin/env bash
# Runs one Windows program under Wine, the way ctest runs each test program of the
# Windows build: in a fresh Wine prefix of its own (copied from a template made once),
# with Wine's crash debugger off (it would wait for a person for minutes) and a time-out.
#   ML_WINE_TIMEOUT  seconds before the program is ended (default 240)
#   ML_WINE_PREFIX   use this prefix (made from the template when it is empty) and keep it
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: wine-esegui.sh PROGRAM.exe [ARGS...]" >&2; exit 2; }

export WINEDEBUG=${WINEDEBUG:--all}
# No crash debugger, no Mono or Gecko installer at the prefix's first start.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
export WINEARCH=win64
unset WINELOADERNOEXEC

base=${TMPDIR:-/tmp}
case "$base" in /*) ;; *) base=/tmp ;; esac
versione=$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n-' '_')
modello=$base/ml-wine-modello-$(id -u)-$versione

crea_modello() {
  local t
  t=$(mktemp -d "$modello.nuovo-XXXXXX")
  WINEPREFIX=$t timeout -k 5 180 wineboot -i >/dev/null 2>&1 || { rm -rf "$t"; return 1; }
  WINEPREFIX=$t timeout -k 5 60 wine reg delete \
    'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1
  WINEPREFIX=$t timeout -k 5 60 wine reg add \
    'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 0 /f >/dev/null 2>&1
  # Crashes reported on the console, no dialog.
  WINEPREFIX=$t timeout -k 5 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
    /t REG_DWORD /d 0 /f >/dev/null 2>&1
  WINEPREFIX=$t wineserver -w
  mv -T "$t" "$modello" 2>/dev/null || rm -rf "$t"
}

popola() {  # <empty folder>: a prefix like the template
  (
    flock 9
    [ -f "$modello/system.reg" ] || crea_modello || { echo "wine-esegui: cannot make a Wine prefix" >&2; exit 1; }
  ) 9>"$modello.lock" || exit 1
  # The prefix's files (some 700 MB of DLLs that no program changes) as links; the
  # registry, which Wine rewrites, as copies.
  cp -al "$modello/." "$1/"
  for r in "$1"/*.reg; do cp --remove-destination "$modello/${r##*/}" "$r"; done
}

if [ -z "${ML_WINE_PREFIX:-}" ]; then
  prefisso=$(mktemp -d "$base/ml-wine-XXXXXX")
  trap 'WINEPREFIX=$prefisso wineserver -k >/dev/null 2>&1; rm -rf "$prefisso"' EXIT
  popola "$prefisso" || exit 1
else
  prefisso=$ML_WINE_PREFIX
  mkdir -p "$prefisso"
  [ -f "$prefisso/system.reg" ] || popola "$prefisso" || exit 1
fi
export WINEPREFIX=$prefisso

timeout -k 10 "${ML_WINE_TIMEOUT:-240}" wine "$@"
esito=$?
if [ "$esito" = 124 ] || [ "$esito" = 137 ]; then
  echo "wine-esegui: $1 ended after ${ML_WINE_TIMEOUT:-240} s" >&2
fi
exit "$esito"
