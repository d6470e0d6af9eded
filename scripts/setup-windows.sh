#!/usr/bin/env bash
# What the Windows build needs, on Debian 12: the mingw-w64 tool chain and Wine from
# Debian's packages, and the third-party libraries of vadora-lavori.exe and its tests
# cross-built as static libraries from Debian's own source packages.
#
# The libraries go to .deps/mingw-<key> (git-ignored), where the key sums up the source
# package versions, the compiler and this script; the link .deps/mingw names the one in
# use (cmake/mingw-w64.cmake reads it). A later run with the same key builds nothing.
# Needs the deb-src entries that scripts/setup.sh derives.
set -euo pipefail
cd "$(dirname "$0")/.."
RADICE=$PWD

PACCHETTI=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev nasm
  wine wine64 xvfb xauth xdotool
  cmake ninja-build dpkg-dev libstb-dev
)
# Source packages, each built by the function of the same name below.
SORGENTI=(libjpeg-turbo libpng1.6 libwebp freetype glfw3 curl icu googletest openssl cpp-httplib)

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

mancanti=()
for p in "${PACCHETTI[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    mancanti+=("$p")
  fi
done
if [ "${#mancanti[@]}" -gt 0 ]; then
  echo "setup-windows: installing ${mancanti[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >/dev/null
fi

# The key: the exact source versions (the .dsc names apt would fetch), the compiler and
# this script with the tool-chain file it builds with.
dsc=""
for s in "${SORGENTI[@]}"; do
  d=$(apt-get source --print-uris -qq "$s" 2>/dev/null | grep -o "[^/' ]*\.dsc" | head -n1 || true)
  if [ -z "$d" ]; then
    echo "setup-windows: no source package for $s (the deb-src entries come from scripts/setup.sh)" >&2
    exit 1
  fi
  dsc+="$d "
done
chiave=$( { echo "$dsc"; x86_64-w64-mingw32-g++-posix --version | head -n1; cat scripts/setup-windows.sh cmake/mingw-w64.cmake; } \
          | sha256sum | cut -c1-16)
BASE=$RADICE/.deps
PREFISSO=$BASE/mingw-$chiave

if [ -f "$PREFISSO/.pronto" ]; then
  ln -sfn "mingw-$chiave" "$BASE/mingw"
  exit 0
fi

echo "setup-windows: cross-building the Windows libraries into $PREFISSO"
inizio=$(date +%s)
mkdir -p "$BASE"
LAVORO=$(mktemp -d "$BASE/.lavoro-XXXXXX")
trap 'rm -rf "$LAVORO"' EXIT
P=$LAVORO/prefisso
mkdir -p "$P/include" "$P/lib" "$LAVORO/src" "$LAVORO/log"
export ML_MINGW_PREFIX=$P
TOOLCHAIN=$RADICE/cmake/mingw-w64.cmake
CROSS=x86_64-w64-mingw32
J=${ML_JOBS:-4}
# The emulator of the tool-chain file is for our tests, not for the libraries' own checks.
CMAKE_COMUNE=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_CROSSCOMPILING_EMULATOR=
              -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_INSTALL_LIBDIR=lib
              -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
              -DZLIB_LIBRARY=/usr/$CROSS/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$CROSS/include)

( cd "$LAVORO/src" && for s in "${SORGENTI[@]}"; do apt-get source -qq "$s" >/dev/null 2>&1 & done; wait )
sorgente() { find "$LAVORO/src" -maxdepth 1 -type d -name "$1-*" | head -n1; }

costruisci_cmake() {  # <source folder> <cmake options...>
  local s=$1; shift
  cmake -S "$s" -B "$s/_w" "${CMAKE_COMUNE[@]}" "$@" >/dev/null
  nice cmake --build "$s/_w" -j "$J" >/dev/null
  cmake --install "$s/_w" >/dev/null
}

libjpeg-turbo() {
  # Its own install-folder logic takes a relative libdir from the current folder.
  costruisci_cmake "$(sorgente libjpeg-turbo)" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
    -DREQUIRE_SIMD=ON -DCMAKE_SYSTEM_PROCESSOR=AMD64 -DCMAKE_INSTALL_LIBDIR="$P/lib"
}
libpng1.6() {
  costruisci_cmake "$(sorgente libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
}
libwebp() {
  local o=()
  for t in ANIM_UTILS CWEBP DWEBP GIF2WEBP IMG2WEBP VWEBP WEBPINFO WEBPMUX EXTRAS LIBWEBPMUX; do o+=("-DWEBP_BUILD_$t=OFF"); done
  costruisci_cmake "$(sorgente libwebp)" "${o[@]}"
}
freetype() {
  # The system's zlib: without it FreeType compiles in a copy of its own, which clashes
  # with libpng's and curl's zlib at the link.
  costruisci_cmake "$(sorgente freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
glfw3() {
  costruisci_cmake "$(sorgente glfw3)" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
}
curl() {
  # Schannel and the system's certificate store; no CA path of this machine baked in.
  costruisci_cmake "$(sorgente curl)" -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_STATICLIB=ON \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DENABLE_UNICODE=ON \
    -DHTTP_ONLY=ON -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF \
    -DCURL_ZSTD=OFF -DCURL_ZLIB=ON -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON -DPICKY_COMPILER=OFF
}
icu() {
  # Only the common library with the stub data: lower-casing needs no data file, its
  # tables are compiled in. Built straight from the sources, without ICU's host tools.
  local s; s=$(sorgente icu)/source
  local o=$LAVORO/icu-obj
  mkdir -p "$o"
  ls "$s"/common/*.cpp "$s"/stubdata/stubdata.cpp | nice xargs -P "$J" -I{} sh -c \
    '$0 -std=gnu++17 -O2 -DU_COMMON_IMPLEMENTATION -DU_STATIC_IMPLEMENTATION -DU_ATTRIBUTE_DEPRECATED= -w \
        -I"$1/common" -c "{}" -o "$2/$(basename "{}" .cpp).o"' "$CROSS-g++-posix" "$s" "$o"
  rm -f "$P/lib/libicuuc.a"
  "$CROSS-ar" rcs "$P/lib/libicuuc.a" "$o"/*.o
  mkdir -p "$P/include/unicode"
  cp "$s"/common/unicode/*.h "$P/include/unicode/"
}
googletest() {
  costruisci_cmake "$(sorgente googletest)" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
}
openssl() {
  # For the tests' HTTPS servers only; the program itself uses Schannel and BCrypt.
  local s; s=$(sorgente openssl)
  ( cd "$s" && ./Configure mingw64 no-shared no-tests no-module --cross-compile-prefix="$CROSS-" \
      CC=gcc-posix CXX=g++-posix --prefix="$P" --libdir=lib >/dev/null \
    && nice make -j "$J" build_libs >/dev/null && make install_dev >/dev/null )
}
cpp-httplib() {
  # The header-only form (the source package splits it only when it builds the library).
  cp "$(sorgente cpp-httplib)/httplib.h" "$P/include/httplib.h"
}

falliti=0
pids=()
for s in "${SORGENTI[@]}"; do
  ( set -e; "$s" >"$LAVORO/log/$s.txt" 2>&1 ) &
  pids+=("$!:$s")
done
for x in "${pids[@]}"; do
  if ! wait "${x%%:*}"; then
    echo "setup-windows: building ${x#*:} failed:" >&2
    tail -n 30 "$LAVORO/log/${x#*:}.txt" >&2
    falliti=1
  fi
done
[ "$falliti" = 0 ] || exit 1

cp -r /usr/include/stb "$P/include/stb"
echo "$dsc" > "$P/.sorgenti"
touch "$P/.pronto"
rm -rf "$PREFISSO"
mv "$P" "$PREFISSO"
ln -sfn "mingw-$chiave" "$BASE/mingw"
# Libraries of older keys are of no further use.
for vecchio in "$BASE"/mingw-*; do
  [ "$vecchio" = "$PREFISSO" ] || rm -rf "$vecchio"
done
echo "setup-windows: libraries built in $(( $(date +%s) - inizio )) s"
