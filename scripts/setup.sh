#!/usr/bin/env bash
# Installs what is missing on Debian 12 and unpacks the GUI toolkit's sources into .deps/.
#   bash scripts/setup.sh          what building and running the program need
#   bash scripts/setup.sh --test   that, and what the tests, benchmarks and fuzzing add
# Checks first: when nothing is missing it changes nothing and runs no apt command.
# Otherwise it says in one line what it will install or change, then does it (as root,
# or through sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

PROGRAMMA=(
  build-essential cmake ninja-build pkg-config git ca-certificates dpkg-dev
  libglfw3-dev libgl-dev libfreetype-dev libgtk-3-dev
  libcurl4-openssl-dev libssl-dev
  libjpeg62-turbo-dev libpng-dev libwebp-dev libstb-dev libexif-dev
  zlib1g-dev libicu-dev
  fonts-karla fonts-dejavu-core fonts-symbola
  librsvg2-bin
  xdg-utils
)
PROVE=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libbrotli-dev
  xvfb xauth xdotool openbox libxdamage-dev libxtst-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix
  python3 libvips-tools
  desktop-file-utils appstream icoutils
  gdb
)

case "${1:-}" in
  "") pacchetti=("${PROGRAMMA[@]}") ;;
  --test) pacchetti=("${PROGRAMMA[@]}" "${PROVE[@]}") ;;
  *) echo "setup: unknown option $1 (use --test or nothing)" >&2; exit 2 ;;
esac

# The toolkit's version is fixed: the code is written against 1.86, and a newer source
# package unpacked in its place would build something else.
IMGUI_VERSIONE=1.86
IMGUI_NUM=18600
IMGUI_SORGENTE="imgui=1.86+ds-1"
IMGUI_DIR=.deps/imgui-$IMGUI_VERSIONE
SORGENTI_SRC=/etc/apt/sources.list.d/mappa-lavori-src.sources

versione_imgui() {  # IMGUI_VERSION_NUM of an unpacked source tree, empty when none
  sed -n 's/^#define IMGUI_VERSION_NUM *\([0-9]*\).*/\1/p' "$1/imgui.h" 2>/dev/null
}

# --- What is missing ---
mancanti=()
for p in "${pacchetti[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    mancanti+=("$p")
  fi
done

servono_sorgenti=0
if [ -e "$IMGUI_DIR" ]; then
  v=$(versione_imgui "$IMGUI_DIR")
  if [ "$v" != "$IMGUI_NUM" ]; then
    echo "setup: $IMGUI_DIR holds Dear ImGui ${v:-of unknown version}, not $IMGUI_VERSIONE ($IMGUI_NUM); remove it and run again" >&2
    exit 1
  fi
else
  servono_sorgenti=1
fi

# Source packages come from deb-src entries derived from the machine's own deb sources.
aggiungere_src=0
if [ "$servono_sorgenti" = 1 ] && ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ \
   && ! grep -qs '^deb-src ' /etc/apt/sources.list; then
  if [ ! -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "setup: no deb-src entry and no /etc/apt/sources.list.d/debian.sources to derive one from;" \
         "add a deb-src line for Debian 12 and run again" >&2
    exit 1
  fi
  aggiungere_src=1
fi

if [ "${#mancanti[@]}" = 0 ] && [ "$servono_sorgenti" = 0 ]; then
  exit 0
fi

# --- One line on what follows, then the changes ---
passi=()
[ "${#mancanti[@]}" -gt 0 ] && passi+=("installing ${mancanti[*]} with apt-get")
[ "$aggiungere_src" = 1 ] && passi+=("adding the deb-src list $SORGENTI_SRC")
[ "$servono_sorgenti" = 1 ] && passi+=("fetching the Dear ImGui $IMGUI_VERSIONE source package into $IMGUI_DIR")
riga=$(printf '%s; ' "${passi[@]}")
echo "setup: ${riga%; }"

SUDO=()
if [ "$(id -u)" != 0 ] && { [ "${#mancanti[@]}" -gt 0 ] || [ "$aggiungere_src" = 1 ]; }; then
  if ! command -v sudo >/dev/null; then
    echo "setup: this needs root, and sudo is not installed; run it as root" >&2
    exit 1
  fi
  if ! sudo true; then
    echo "setup: sudo was refused, nothing was changed; run it as root or with a user allowed to use sudo" >&2
    exit 1
  fi
  SUDO=(sudo)
fi

if [ "$aggiungere_src" = 1 ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    | "${SUDO[@]}" tee "$SORGENTI_SRC" >/dev/null
fi
if [ "${#mancanti[@]}" -gt 0 ] || [ "$aggiungere_src" = 1 ]; then
  "${SUDO[@]}" apt-get update -qq || { echo "setup: apt-get update failed" >&2; exit 1; }
fi
if [ "${#mancanti[@]}" -gt 0 ]; then
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >/dev/null \
    || { echo "setup: apt-get install failed for ${mancanti[*]}" >&2; exit 1; }
fi

if [ "$servono_sorgenti" = 1 ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  if ! ( cd "$tmp" && apt-get source -qq "$IMGUI_SORGENTE" >/dev/null 2>&1 ); then
    echo "setup: could not fetch the source package $IMGUI_SORGENTE (is a deb-src entry for Debian 12 there?)" >&2
    exit 1
  fi
  src=$(find "$tmp" -maxdepth 1 -type d -name "imgui-$IMGUI_VERSIONE*" | head -n1)
  v=$(versione_imgui "${src:-/nonexistent}")
  if [ "$v" != "$IMGUI_NUM" ]; then
    echo "setup: the source package $IMGUI_SORGENTE holds Dear ImGui ${v:-of unknown version}, not $IMGUI_NUM" >&2
    exit 1
  fi
  mkdir -p .deps
  mv "$src" "$IMGUI_DIR"
fi
