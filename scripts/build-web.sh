#!/usr/bin/env bash
# Builds the web version into build/web/apps/web/site (quoby.js, quoby.wasm, the page, the assets)
# and prints the size of every file, plain and gzip-compressed. The art is baked by the host's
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
total=0
total_gz=0
png_gz=0
astc_gz=0
while IFS= read -r f; do
  size=$(stat -c %s "$site/$f")
  # The ASTC atlases are gzipped already and go out as they are.
  case "$f" in *.astcz) gz=$size ;; *) gz=$(gzip -9 -c "$site/$f" | wc -c) ;; esac
  total=$((total + size))
  total_gz=$((total_gz + gz))
  case "$f" in assets/art/atlas_*.png) png_gz=$((png_gz + gz)) ;; assets/art/atlas_*.astcz) astc_gz=$((astc_gz + gz)) ;; esac
  printf '  %-44s %10d bytes  %10d gzip\n' "$f" "$size" "$gz"
done < <(cd "$site" && find . -type f | sed 's|^\./||' | sort)
mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1048576 }'; }
printf '  %-44s %10d bytes  %10d gzip (%s MB)\n' "total on the server" "$total" "$total_gz" "$(mb "$total_gz")"
# A visitor fetches one form of the atlases: the PNGs, or the ASTC files where the GPU takes them.
printf '  %-44s %10s        %10d gzip (%s MB)\n' "a whole visit, PNG atlases" "" "$((total_gz - astc_gz))" "$(mb $((total_gz - astc_gz)))"
if [ "$astc_gz" -gt 0 ]; then
  printf '  %-44s %10s        %10d gzip (%s MB)\n' "a whole visit, ASTC atlases" "" "$((total_gz - png_gz))" "$(mb $((total_gz - png_gz)))"
fi
