#!/usr/bin/env bash
# Installs a build into a staging folder and checks every file that lands there: nothing
# missing, nothing else, icons at their sizes, the desktop entry and the AppStream
# metadata valid and naming the files that are really installed.
# Usage: installa_e_controlla.sh <build folder> <program version>
set -euo pipefail
build=$1
versione=$2
id=example.vadora.MappaLavori
for t in desktop-file-validate appstreamcli; do
  command -v "$t" >/dev/null || { echo "installazione: $t not found (scripts/setup.sh installs it)" >&2; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr

attesi=(
  bin/vadora-lavori
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/doc/vadora-lavori/LICENSE
  share/doc/vadora-lavori/THIRD-PARTY-NOTICES.txt
)
lati=(16 24 32 48 64 128 256)
for l in "${lati[@]}"; do attesi+=("share/icons/hicolor/${l}x${l}/apps/$id.png"); done

errori=0
sbaglio() { echo "installazione: $*" >&2; errori=$((errori + 1)); }

trovati=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
previsti=$(printf '%s\n' "${attesi[@]}" | sort)
if [ "$trovati" != "$previsti" ]; then
  sbaglio "installed files differ from the expected ones:"
  diff <(echo "$previsti") <(echo "$trovati") >&2 || true
fi

[ -x "$root/bin/vadora-lavori" ] || sbaglio "bin/vadora-lavori is not executable"

# Width and height from the PNG header (IHDR, big-endian, bytes 16-23).
for l in "${lati[@]}"; do
  f=$root/share/icons/hicolor/${l}x${l}/apps/$id.png
  [ -f "$f" ] || continue
  firma=$(od -An -tx1 -N8 "$f" | tr -d ' \n')
  [ "$firma" = 89504e470d0a1a0a ] || { sbaglio "$f is not a PNG"; continue; }
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$f")
  w=$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 )); h=$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))
  [ "$w" = "$l" ] && [ "$h" = "$l" ] || sbaglio "$f is ${w}x${h}, not ${l}x${l}"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$id.svg" || sbaglio "the scalable icon is not an SVG"

desktop=$root/share/applications/$id.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" >&2 || sbaglio "desktop-file-validate failed"
  chiave() { sed -n "s/^$1=//p" "$desktop"; }
  [ "$(chiave Exec)" = vadora-lavori ] || sbaglio "Exec is not the installed program"
  [ "$(chiave Icon)" = "$id" ] || sbaglio "Icon is not the installed icon"
  [ "$(chiave Categories)" = "Office;" ] || sbaglio "Categories is not Office;"
  [ "$(chiave StartupWMClass)" = vadora-lavori ] || sbaglio "StartupWMClass is not the window's class"
  [ -n "$(chiave Name)" ] && [ -n "$(chiave Comment)" ] || sbaglio "Name or Comment missing"
fi

meta=$root/share/metainfo/$id.metainfo.xml
if [ -f "$meta" ]; then
  appstreamcli validate --no-net "$meta" >&2 || sbaglio "appstreamcli validate failed"
  grep -q "<id>$id</id>" "$meta" || sbaglio "the metadata's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || sbaglio "the metadata does not launch the installed desktop entry"
  grep -q "<release version=\"$versione\"" "$meta" || sbaglio "the metadata's newest release is not $versione"
fi

grep -q '^MIT License' "$root/share/doc/vadora-lavori/LICENSE" || sbaglio "LICENSE is not the MIT licence"
for c in 'Dear ImGui' Karla DejaVu Symbola libcurl libjpeg-turbo libpng libwebp FreeType GLFW ICU zlib; do
  grep -q "$c" "$root/share/doc/vadora-lavori/THIRD-PARTY-NOTICES.txt" || sbaglio "the notices do not name $c"
done

[ "$errori" = 0 ] || exit 1
echo "installazione: ${#attesi[@]} files in place and valid"
