#!/usr/bin/env bash
# CPU instructions of the game's own operations, counted by callgrind: for each operation of
# vexar_game_bench, the instructions of N runs less those of none (the start-up both share),
# divided by N. Deterministic: the same build gives the same figures on any machine.
#
#   bench/instructions.sh [BUILD_DIR]     (default build/bench, a Release build with
#                                          -DVEXAR_BENCH=ON; see README.md)
set -euo pipefail
build=${1:-build/bench}
bench="$build/bench/vexar_game_bench"
[ -x "$bench" ] || { echo "instructions.sh: no $bench (build vexar_game_bench first)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

collected() {  # NAME RUNS -> instructions of the whole program
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$bench" --count "$1" "$2" \
    2>"$work/err" >/dev/null
  awk '/Collected :/ {print $NF}' "$work/err"
}

printf '%-14s %14s\n' operation instructions
for entry in walkingPass:2000 standingPass:2000 jumpPass:200 wipePlayArea:200 wipeScreen:200 \
  clearScreen:200 globe:200 sector3Screen:200; do
  name=${entry%%:*}
  runs=${entry##*:}
  base=$(collected "$name" 0)
  total=$(collected "$name" "$runs")
  printf '%-14s %14.0f\n' "$name" "$(echo "($total - $base) / $runs" | bc -l)"
done
