#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer with Debian's clang, under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 25) on its seed corpus in fuzz/.
#   scripts/fuzz.sh            # every target, 25 s each, exploring anew each time
#   scripts/fuzz.sh 3600 png   # one target for an hour
#   scripts/fuzz.sh --fixed    # what CI runs: a fixed seed and a fixed number of inputs per target
#                              # from the seed corpus alone, so a run gives the same verdict on every
#                              # machine; new faults are hunted by the timed runs above
#   scripts/fuzz.sh --jobs 4 600   # builds with up to 4 compilers at once and runs each target for
#                              # 10 minutes in libFuzzer's fork mode with 4 workers
# --jobs N (first) bounds the compilers running at once (default: the machine's cores) and, in the
# timed runs, runs N fuzzing workers; --fixed runs one, as ever.
# The library target takes inputs up to 2 MiB (the real library is about 1.2 MB); the others 64 KB.
# Targets: png, ogg (the desktop's decoder), web_ogg (the web build's), library. New inputs are kept in build/fuzz/corpus/<target>; a crash is
# written to build/fuzz/crash-* and fails the run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
jobs=""
if [ "${1:-}" = "--jobs" ]; then
  [[ "${2:-}" =~ ^[1-9][0-9]{0,2}$ ]] || { echo "fuzz: --jobs takes a number of 1 to 999" >&2; exit 2; }
  jobs="$2"
  shift 2
fi
build_jobs="${jobs:-$(nproc)}"
fixed=0
if [ "${1:-}" = "--fixed" ]; then fixed=1; shift; fi
seconds="${1:-25}"
[ $fixed = 1 ] || shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(png ogg web_ogg library)

cxx="$(command -v clang++-14 || command -v clang++)"
cc="$(command -v clang-14 || command -v clang)"
out=build/fuzz
mkdir -p "$out/obj"
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
flags="$san -fsanitize=fuzzer-no-link -Iengine/include -isystem third_party -isystem /usr/include/stb $(pkg-config --cflags vorbisfile)"

# The engine's file readers and decoders with the third-party code they use, built once for all targets.
objs=()
for src in engine/src/*.cpp third_party/stb/stb_image_impl.c third_party/stb_vorbis/stb_vorbis_impl.c; do
  obj="$out/obj/$(basename "$src").o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ scripts/fuzz.sh -nt "$obj" ] ||
     [ -n "$(find engine third_party -name '*.h' -newer "$obj" -print -quit)" ]; then
    # At most build_jobs compilers at once.
    while [ "$(jobs -rp | wc -l)" -ge "$build_jobs" ]; do wait -n || true; done
    case "$src" in
      *.c) "$cc" $flags -w -c "$src" -o "$obj" ;;
      *) "$cxx" -std=c++20 $flags -c "$src" -o "$obj" ;;
    esac &
  fi
  objs+=("$obj")
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || { echo "fuzz: a compile failed" >&2; exit 1; }; done
rm -f "$out/libengine_fuzz.a"
ar rcs "$out/libengine_fuzz.a" "${objs[@]}"

for t in "${targets[@]}"; do
  [ -f "fuzz/${t}_fuzz.cpp" ] || { echo "fuzz: no target '$t' (png, ogg, web_ogg, library)" >&2; exit 2; }
done
# The targets are linked side by side too, build_jobs at a time.
for t in "${targets[@]}"; do
  # The web target runs the page's own slice decoder, with a stand-in for emscripten's clock.
  extra=()
  [ "$t" = web_ogg ] && extra=(-Ifuzz/web_shim -Iapps/web apps/web/slice_decoder.cpp)
  while [ "$(jobs -rp | wc -l)" -ge "$build_jobs" ]; do wait -n || true; done
  "$cxx" -std=c++20 $san -fsanitize=fuzzer -Iengine/include -Ifuzz "${extra[@]}" \
    "fuzz/${t}_fuzz.cpp" "$out/libengine_fuzz.a" \
    $(pkg-config --libs vorbisfile) -o "$out/${t}_fuzz" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || { echo "fuzz: a target did not build" >&2; exit 1; }; done

status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  max_len=65536
  [ "$t" = library ] && max_len=2097152
  seeds="$t"
  [ "$t" = web_ogg ] && seeds=ogg   # the same files, through the other decoder
  if [ $fixed = 1 ]; then
    # Sized to about 10 s per target on one slow core.
    case "$t" in png) runs=200000 ;; ogg) runs=30000 ;; web_ogg) runs=6000 ;; *) runs=1500 ;; esac
    rm -rf "$out/fixed/$t" && mkdir -p "$out/fixed/$t"
    how=(-seed=1 -runs=$runs "fixed/$t")
    echo "== fuzz $t: $runs inputs from seed 1"
    max_len=65536   # as it has always run in CI
  else
    how=(-max_total_time="$seconds" "corpus/$t")
    # Fork mode: N workers, each a process of its own; the first crash is kept and ends the run.
    [ -n "$jobs" ] && [ "$jobs" -gt 1 ] && how=(-fork="$jobs" -ignore_crashes=0 "${how[@]}")
    echo "== fuzz $t for ${seconds} s${jobs:+ with $jobs workers}"
  fi
  # Leaks are checked; a single input may take at most 10 s and 2 GB.
  if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$PWD/../../fuzz/lsan.supp" \
        "./${t}_fuzz" "${how[@]}" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -print_final_stats=1 "../../fuzz/corpus/$seeds" 2>&1 | tail -n 25); then
    status=1
  fi
  if ls "$out"/crash-* "$out"/timeout-* "$out"/oom-* "$out"/leak-* >/dev/null 2>&1; then
    echo "fuzz $t: found a failing input:" >&2
    ls "$out"/crash-* "$out"/timeout-* "$out"/oom-* "$out"/leak-* 2>/dev/null >&2
    status=1
  fi
done
exit $status
