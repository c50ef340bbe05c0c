#!/usr/bin/env bash
# Whole-game headless speed: a scripted winning run through the three sectors and the ending
# (sound effects on, no WAV), run RUNS times by the Release binary; reports the game time the
# run simulates (from a dump written at its end) over the wall time it took (the process from
# start to exit, measured outside it), as a multiple of real time. Target: 5,000x or more.
#
#   bench/game_speed.sh [BUILD_DIR] [SCRIPT] [RUNS]
#     BUILD_DIR  a Release build (default build/bench; see README.md)
#     SCRIPT     default tests/e2e/route_slow_win.vxs, the longest complete route
#     RUNS       default 20
set -euo pipefail
build=${1:-build/bench}
script=${2:-tests/e2e/route_slow_win.vxs}
runs=${3:-20}
vexar=$(realpath "$build/app/vexar" 2>/dev/null || true)
[ -n "$vexar" ] && [ -x "$vexar" ] || { echo "game_speed.sh: no $vexar (build the vexar target first)" >&2; exit 1; }
[ -f "$script" ] || { echo "game_speed.sh: no $script" >&2; exit 1; }
script=$(realpath "$script")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # the screenshots a script takes land here

# The same script with a dump of the game state just before it ends.
sed '$d' "$script" >"$work/run.vxs"
last=$(tail -n 1 "$script")
{
  if [ "$last" = quit ]; then
    echo "dump $work/end.json"
    echo quit
  else
    echo "$last"
    echo "dump $work/end.json"
  fi
} >>"$work/run.vxs"

"$vexar" --headless --script "$work/run.vxs" >/dev/null  # warm the page cache
game_s=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["time"])' "$work/end.json")

# Sets mean and best: the wall time of RUNS runs of the command given.
time_runs() {
  best=""
  local total=0 start end wall
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    wall=$(echo "$end - $start" | bc -l)
    total=$(echo "$total + $wall" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$wall < $best" | bc -l)" = 1 ]; then best=$wall; fi
  done
  mean=$(echo "$total / $runs" | bc -l)
}
ms() { printf '%.1f' "$(echo "$1 * 1000" | bc -l)"; }

time_runs "$vexar" --headless --script "$work/run.vxs"
run_mean=$mean run_best=$best
# What loading the program costs before the game begins (its shared libraries): --version. The
# game's own speed, without it, is vexar_game_bench's wholeGameRun.
time_runs "$vexar" --version
load_mean=$mean load_best=$best

printf 'script:            %s\n' "$script"
printf 'game time:         %.3f s\n' "$game_s"
printf 'wall time:         mean %s ms, best %s ms over %d runs\n' "$(ms "$run_mean")" \
  "$(ms "$run_best")" "$runs"
printf 'speed:             %.0fx real time (mean), %.0fx (best)\n' \
  "$(echo "$game_s / $run_mean" | bc -l)" "$(echo "$game_s / $run_best" | bc -l)"
printf 'program load:      mean %s ms, best %s ms (vexar --version)\n' "$(ms "$load_mean")" \
  "$(ms "$load_best")"
