#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for dpkg-query, apt-get, sudo and id that record
# what they were asked: nothing runs when nothing is missing, one line says what will
# happen, a refused sudo gives a message of its own, the run set-up leaves out the tests'
# packages, and a toolkit source of another version is refused.
# Usage: setup_test.sh <source folder>
set -euo pipefail
sorgente=$1
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

mkdir -p "$lavoro/repo/scripts" "$lavoro/repo/.deps/imgui-1.86" "$lavoro/bin"
cp "$sorgente/scripts/setup.sh" "$lavoro/repo/scripts/"
echo '#define IMGUI_VERSION_NUM           18600' >"$lavoro/repo/.deps/imgui-1.86/imgui.h"
registro=$lavoro/registro
for p in apt-get apt-cache; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$p" "$registro" >"$lavoro/bin/$p"
done
# MANCA: packages reported as not installed (all when "*").
cat >"$lavoro/bin/dpkg-query" <<'S'
#!/bin/sh
for a; do p=$a; done
case " $MANCA " in *" $p "*|*" * "*) exit 1 ;; esac
printf 'install ok installed'
S
printf '#!/bin/sh\necho "sudo $*" >>"%s"\n[ "$SUDO_ESITO" = ok ] || exit 1\nexec "$@"\n' "$registro" >"$lavoro/bin/sudo"
printf '#!/bin/sh\n[ "$1" = -u ] && { echo "${UTENTE:-0}"; exit 0; }\nexec /usr/bin/id "$@"\n' >"$lavoro/bin/id"
chmod +x "$lavoro"/bin/*

fallimenti=0
esegui() {  # esegui <args>: runs the set-up, sets rc, out, err, fatto
  : >"$registro"
  set +e
  PATH="$lavoro/bin:$PATH" bash "$lavoro/repo/scripts/setup.sh" "$@" >"$lavoro/out" 2>"$lavoro/err"
  rc=$?
  set -e
  out=$(cat "$lavoro/out"); err=$(cat "$lavoro/err"); fatto=$(cat "$registro")
}
attendi() {  # attendi <description> <condition...>
  local d=$1; shift
  if ! "$@"; then
    echo "FAIL: $d" >&2
    echo "  rc=$rc out=[$out] err=[$err] commands=[$fatto]" >&2
    fallimenti=$((fallimenti + 1))
  fi
}

# Everything installed: no apt command, no sudo, not a word.
for arg in "" --test; do
  MANCA="" UTENTE=1000 SUDO_ESITO=ok esegui $arg
  attendi "nothing missing ($arg): exit 0" test "$rc" = 0
  attendi "nothing missing ($arg): no command" test -z "$fatto"
  attendi "nothing missing ($arg): silent" test -z "$out$err"
done

# Something missing, sudo refused: the plan in one line, then a message of its own.
MANCA="xdg-utils" UTENTE=1000 SUDO_ESITO=no esegui
attendi "sudo refused: exit 1" test "$rc" = 1
attendi "sudo refused: one line naming the package" test "$out" = "setup: installing xdg-utils with apt-get"
attendi "sudo refused: own message" grep -q "sudo was refused" "$lavoro/err"
attendi "sudo refused: no apt command" test "$fatto" = "sudo true"

# Sudo allowed: update, then the install of just what is missing.
MANCA="xdg-utils librsvg2-bin" UTENTE=1000 SUDO_ESITO=ok esegui
attendi "sudo: exit 0" test "$rc" = 0
attendi "sudo: update and install through sudo" test "$fatto" = "sudo true
sudo apt-get update -qq
apt-get update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends librsvg2-bin xdg-utils
apt-get install -y -qq --no-install-recommends librsvg2-bin xdg-utils"

# The program's set-up leaves the tests' tools out; --test adds them.
MANCA="*" UTENTE=0 esegui
attendi "run set-up: exit 0" test "$rc" = 0
attendi "run set-up: xdg-utils and the compiler" grep -q "install .*build-essential.* xdg-utils" "$registro"
attendi "run set-up: no test tools" bash -c "! grep -Eq 'xvfb|clang|mingw|googletest|appstream' '$registro'"
MANCA="*" UTENTE=0 esegui --test
attendi "test set-up: the test tools too" grep -q "install .*xdg-utils.*googletest.*xvfb.*clang.*mingw.*desktop-file-utils appstream" "$registro"

# A toolkit source of another version is refused, not built as if it were 1.86.
echo '#define IMGUI_VERSION_NUM           18910' >"$lavoro/repo/.deps/imgui-1.86/imgui.h"
MANCA="" UTENTE=0 esegui
attendi "other toolkit version: exit 1" test "$rc" = 1
attendi "other toolkit version: said" grep -q "holds Dear ImGui 18910, not 1.86" "$lavoro/err"

MANCA="" UTENTE=0 esegui --tutto
attendi "unknown option: exit 2" test "$rc" = 2

[ "$fallimenti" = 0 ] || exit 1
echo "setup: every case passed"
