#!/usr/bin/env bash
# Every comparison of the game with its peers, in one run: the desktop game beside plain SDL2
# programs (bench/desktop/compare.sh), the web build beside PixiJS pages loading the same art
# (bench/web/compare.sh), and the web build's memory in Chromium over a blank page through a play
# of level 1 and with each later level on display (bench/web/memory_figures.js).
#   bench/compare.sh [BUILD_DIR]      (the desktop build, default build/release)
# Figures, not verdicts: nothing here fails on a slow machine. Run it on a quiet one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
build="${1:-build/release}"
[ -f "$build/CMakeCache.txt" ] || { cmake --preset release >/dev/null; build=build/release; }

echo "== desktop: the game beside plain SDL2 programs"
bench/desktop/compare.sh "$build"

echo
echo "== web: the game beside PixiJS pages"
bench/web/compare.sh

echo
echo "== web: Chromium's memory"
log="$(mktemp)"
python3 apps/web/serve.py build/web/apps/web/site 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
url=""
for _ in $(seq 1 100); do
  url="$(sed -n 's/^serving //p' "$log")"
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -n "$url" ] || { echo "compare: the server did not start:" >&2; cat "$log" >&2; exit 1; }
NODE_PATH=apps/web/tests/node_modules node bench/web/memory_figures.js "game=$url"
