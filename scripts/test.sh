#!/usr/bin/env bash
# Builds everything and runs every test: the suite in an optimised build, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer with the random-event storm, the fuzz targets
# over a fixed set of inputs, and the browser tests of the web build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
jobs="$(nproc)"

echo "== optimised build and tests"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

echo "== the same under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j"$jobs"

echo "== the random-event storm over every screen and level, 200,000 events under the sanitizers"
STORM_NO_BUILD=1 scripts/storm.sh 200000

echo "== fuzz targets (PNG, Ogg on the desktop and web paths, art library), a fixed set of inputs each"
scripts/fuzz.sh --fixed

if [ -x scripts/test-web.sh ]; then
  echo "== web build in a real browser"
  scripts/test-web.sh
fi
