#!/usr/bin/env bash
# Coverage-guided fuzzing by hand with libFuzzer (Debian's clang and libclang-rt-14-dev): builds
# a fuzz target with clang, AddressSanitizer and UBSan in a build folder of its own, and runs it
# for SECONDS (an hour by default) on a working corpus seeded from the checked-in one. Prints
# libFuzzer's final figures; an input that breaks a check is written as BUILD/crash-TARGET-*,
# to become a case of tests/app/bad_input_test.cpp.
#
#   tests/fuzz/run-libfuzzer.sh script|settings|scores|capsule [SECONDS] [BUILD_DIR] [JOBS]
set -euo pipefail

target=$1
seconds=${2:-3600}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${3:-$root/build/fuzz-libfuzzer}")
jobs=${4:-1}
here=$root/tests/fuzz

command -v clang++ >/dev/null || { echo "run-libfuzzer.sh: clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }
case "$target" in
  script) seeds=("$here/corpus/scripts" "$root/tests/e2e") dict=script ;;
  settings) seeds=("$here/corpus/settings") dict=settings ;;
  scores) seeds=("$here/corpus/scores") dict=settings ;;  # TOML's words
  capsule) seeds=("$here/corpus/capsules") dict=script ;;
  *) echo "usage: run-libfuzzer.sh script|settings|scores|capsule [SECONDS] [BUILD_DIR] [JOBS]" >&2; exit 2 ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXAR_LIBFUZZER=ON -DVEXAR_SANITIZE=ON -DVEXAR_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
fi
cmake --build "$build" --target "vexar_fuzz_$target" -j 4 >/dev/null

corpus=$build/corpus-$target
mkdir -p "$corpus"
for seed in "${seeds[@]}"; do
  find "$seed" -maxdepth 1 -type f -exec cp -n {} "$corpus/" \;
done
# More than one job: libFuzzer's workers log to fuzz-N.log in a folder of the target's own.
parallel=()
if [ "$jobs" -gt 1 ]; then
  parallel=(-jobs="$jobs" -workers="$jobs")
  mkdir -p "$build/logs-$target" && cd "$build/logs-$target"
fi
# Leak reports of a fuzzing run are noise.
ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/vexar_fuzz_$target" -max_total_time="$seconds" \
  -print_final_stats=1 -dict="$here/$dict.dict" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  "${parallel[@]}" -artifact_prefix="$build/crash-$target-" "$corpus"
