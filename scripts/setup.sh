#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (run as root or with sudo),
# and unpacks the GUI toolkit's sources into .deps/. Idempotent: only what is missing
# is installed, after a single apt-get update.
set -euo pipefail
cd "$(dirname "$0")/.."

PACCHETTI=(
  build-essential cmake ninja-build pkg-config git ca-certificates dpkg-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgl-dev libfreetype-dev libgtk-3-dev
  libcurl4-openssl-dev libssl-dev
  libjpeg62-turbo-dev libpng-dev libwebp-dev libstb-dev libexif-dev
  libcpp-httplib-dev zlib1g-dev libbrotli-dev libicu-dev
  fonts-karla fonts-dejavu-core fonts-symbola
  xvfb xauth xdotool libxdamage-dev libxtst-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix
  python3 libvips-tools
)

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

mancanti=()
for p in "${PACCHETTI[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    mancanti+=("$p")
  fi
done

IMGUI_DIR=.deps/imgui-1.86
servono_sorgenti=0
[ -f "$IMGUI_DIR/imgui.h" ] || servono_sorgenti=1

# Source packages come from deb-src entries derived from the machine's own deb sources.
if [ "$servono_sorgenti" = 1 ] && [ -f /etc/apt/sources.list.d/debian.sources ] \
   && [ ! -f /etc/apt/sources.list.d/mappa-lavori-src.sources ] \
   && ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ ; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    | $SUDO tee /etc/apt/sources.list.d/mappa-lavori-src.sources >/dev/null
  aggiornare=1
fi

if [ "${#mancanti[@]}" -gt 0 ] || [ "${aggiornare:-0}" = 1 ] || [ "$servono_sorgenti" = 1 ]; then
  $SUDO apt-get update -qq
fi
if [ "${#mancanti[@]}" -gt 0 ]; then
  echo "setup: installing ${mancanti[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >/dev/null
fi

if [ "$servono_sorgenti" = 1 ]; then
  echo "setup: fetching the Dear ImGui 1.86 source package"
  tmp=$(mktemp -d)
  ( cd "$tmp" && apt-get source -qq imgui=1.86+ds-1 >/dev/null 2>&1 || apt-get source -qq imgui >/dev/null 2>&1 )
  src=$(find "$tmp" -maxdepth 1 -type d -name 'imgui-*' | head -n1)
  [ -n "$src" ] && [ -f "$src/imgui.h" ] || { echo "setup: could not get the imgui source package" >&2; exit 1; }
  mkdir -p .deps
  rm -rf "$IMGUI_DIR"
  mv "$src" "$IMGUI_DIR"
  rm -rf "$tmp"
fi
