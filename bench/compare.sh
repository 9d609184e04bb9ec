#!/usr/bin/env bash
# Every comparison of the game with its peers, in one run: the desktop game beside plain SDL2
# programs (bench/desktop/compare.sh), the web build beside PixiJS and CreateJS pages drawing the
# same art (bench/web/compare.sh), and the web build's memory in Chromium over a blank page through
# a play of every level (bench/web/memory_figures.js).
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
. scripts/serve-lib.sh
serve apps/web/serve.py build/web/apps/web/site
NODE_PATH=apps/web/tests/node_modules node bench/web/memory_figures.js "game=$url"
