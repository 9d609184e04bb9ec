#!/usr/bin/env bash
# The random-event storm over every screen and level, split into runs of 20,000 events (one seed
# each) spread over the machine's cores, in the AddressSanitizer + UndefinedBehaviorSanitizer
# build. Each run ends with a scripted play of level 1 to its panel.
#   scripts/storm.sh              # 200,000 events (what CI runs)
#   scripts/storm.sh 1000000      # a million
#   PRESET=release scripts/storm.sh 1000000
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
events="${1:-200000}"
preset="${PRESET:-asan}"
per=20000
runs=$(( (events + per - 1) / per ))
jobs="$(nproc)"

if [ "${STORM_NO_BUILD:-}" != 1 ]; then
  scripts/setup.sh
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs" --target quoby_tests
fi
tests="build/$preset/tests/quoby_tests"
[ -x "$tests" ] || { echo "storm: $tests is not built" >&2; exit 1; }
logs="build/$preset/storm"
rm -rf "$logs"
mkdir -p "$logs"

echo "== storm: $events events in $runs runs of $per, $jobs at a time ($preset build)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
seq 1 "$runs" | xargs -P "$jobs" -I{} sh -c \
  "QUOBY_STORM_SEED={} QUOBY_STORM_EVENTS=$per '$tests' --gtest_filter='Storm.*' > '$logs/run{}.log' 2>&1 \
   || { echo 'storm: run {} failed:'; tail -n 40 '$logs/run{}.log'; exit 255; }" || failed=1

passed=$(grep -l '^\[  PASSED  \] 1 test' "$logs"/run*.log 2>/dev/null | wc -l)
sent=$(grep -ho 'storm: seed [0-9]*, [0-9]* events' "$logs"/run*.log 2>/dev/null | awk '{s += $4} END {print s + 0}')
peak=$(grep -ho 'peak memory [0-9]* KB' "$logs"/run*.log 2>/dev/null | awk '$3 > m {m = $3} END {print m + 0}')
echo "storm: $sent events, $passed of $runs runs green, peak memory of a run $peak KB"
echo "$passed passed, $((runs - passed)) failed"
[ "${failed:-0}" = 0 ] && [ "$passed" = "$runs" ]
