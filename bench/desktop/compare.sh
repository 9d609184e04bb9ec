#!/usr/bin/env bash
# The desktop game against plain SDL2 programs, side by side in one run: draw+present per frame on
# level 1 and a raw SDL2 loop drawing the same fill, first present and an SDL2 program showing one
# atlas, the longest frame at each change of screen, and peak memory through the play.
#   bench/desktop/compare.sh [BUILD_DIR]      (default build/release; runs under Xvfb without a display)
# BENCH_FRAMES (300), BENCH_ROUNDS (3), BENCH_STARTS (7) and BENCH_WINDOW (1620x972) change the run;
# BENCH_BEFORE names
# other builds of the game (their quoby) to measure beside this one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build="${1:-build/release}"
cmake --build "$build" -j"$(nproc)" --target quoby quoby_bench_raw_loop quoby_bench_one_atlas >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" python3 bench/desktop/compare.py "$build"
fi
exec python3 bench/desktop/compare.py "$build"
