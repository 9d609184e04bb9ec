#!/usr/bin/env bash
# Builds the web version into build/web/apps/web/site (quoby.js, quoby.wasm, the page, the assets,
# and the compressed forms of the text and the code beside them) and prints the size of every
# file, plain, gzip and brotli. The art is baked by the host's
# quoby-artbake, built first in build/release.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
jobs="$(nproc)"
# Debian's emscripten tools find their Node.js modules (acorn) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

echo "== host art baker, and the tool that tells the page which atlases its first frame draws"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target quoby-artbake quoby-first-art
baker="$(find build/release/tools -name quoby-artbake -type f -perm -u+x | head -n 1)"
[ -n "$baker" ] || { echo "build-web: quoby-artbake was not built" >&2; exit 1; }
first_art="$(find build/release/apps -name quoby-first-art -type f -perm -u+x | head -n 1)"
[ -n "$first_art" ] || { echo "build-web: quoby-first-art was not built" >&2; exit 1; }

echo "== web build"
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DQUOBY_ARTBAKE="$PWD/$baker" \
  -DQUOBY_FIRST_ART="$PWD/$first_art" >/dev/null
cmake --build build/web -j"$jobs" --target quoby_web

site=build/web/apps/web/site
echo "== $site"
# Each file's size as it is and as it goes out compressed: the build's own .gz and .br beside it
# (text and the code); pictures, sounds and the gzipped ASTC atlases go as they are.
total=0
total_gz=0
total_br=0
png_gz=0 png_br=0 astc_gz=0 astc_br=0
while IFS= read -r f; do
  size=$(stat -c %s "$site/$f")
  gz=$size br=$size
  [ -f "$site/$f.gz" ] && gz=$(stat -c %s "$site/$f.gz")
  [ -f "$site/$f.br" ] && br=$(stat -c %s "$site/$f.br")
  total=$((total + size))
  total_gz=$((total_gz + gz))
  total_br=$((total_br + br))
  case "$f" in
    assets/art/atlas_*.png) png_gz=$((png_gz + gz)) png_br=$((png_br + br)) ;;
    assets/art/atlas_*.astcz) astc_gz=$((astc_gz + gz)) astc_br=$((astc_br + br)) ;;
  esac
  printf '  %-44s %10d bytes  %10d gzip  %10d brotli\n' "$f" "$size" "$gz" "$br"
done < <(cd "$site" && find . -type f ! -name '*.gz' ! -name '*.br' | sed 's|^\./||' | sort)
mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1048576 }'; }
printf '  %-44s %10d bytes  %10d gzip  %10d brotli\n' "total on the server" "$total" "$total_gz" "$total_br"
# A visitor fetches one form of the atlases: the PNGs, or the ASTC files where the GPU takes them.
printf '  %-44s %10s        %10d gzip  %10d brotli (%s MB, %s MB)\n' "a whole visit, PNG atlases" "" \
  "$((total_gz - astc_gz))" "$((total_br - astc_br))" "$(mb $((total_gz - astc_gz)))" "$(mb $((total_br - astc_br)))"
if [ "$astc_gz" -gt 0 ]; then
  printf '  %-44s %10s        %10d gzip  %10d brotli (%s MB, %s MB)\n' "a whole visit, ASTC atlases" "" \
    "$((total_gz - png_gz))" "$((total_br - png_br))" "$(mb $((total_gz - png_gz)))" "$(mb $((total_br - png_br)))"
fi
