#!/usr/bin/env bash
# What an `until` costs by its condition: the same 600 s of game time, a condition never met,
# waited for with `until NAME = VALUE within 600`, headless, timed from outside; the least of RUNS
# runs, and each condition's time against the wait alone. Twice: on the credits screen, and in
# play in sector 1 (the hero standing).
#
#   bench/until_cost.sh [BUILD] [RUNS]      (BUILD: a Release build folder, default build/bench)
set -euo pipefail
build=${1:-build/bench}
runs=${2:-5}
binary=$build/app/vexar
[ -x "$binary" ] || { echo "until_cost.sh: no $binary (build it Release first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

least_s() {  # SCRIPT: the least wall time of $runs runs, in seconds
  local best="" start end took
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$binary" --headless --script "$1" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" = 1 ]; then best=$took; fi
  done
  echo "$best"
}

# SCENE PREFIX: the wait alone after PREFIX (the script's first lines), then each condition.
measure() {
  local scene=$1 prefix=$2 base took
  printf '%swait 600\n' "$prefix" >"$work/wait.vxs"
  base=$(least_s "$work/wait.vxs")
  echo "$scene:"
  printf '  %-28s %8s s\n' "wait 600 (no condition)" "$base"
  for condition in "score = 1" "time > 700" "frame = 999999" "scene = sector3" \
                   "hash = 0123456789abcdef"; do
    printf '%suntil %s within 600\n' "$prefix" "$condition" >"$work/until.vxs"
    took=$(least_s "$work/until.vxs")
    printf '  %-28s %8s s   %6.1f x the wait alone\n' "until $condition" "$took" \
           "$(echo "$took / $base" | bc -l)"
  done
}

measure "the credits (their title animating)" ""
measure "sector 1 (the hero standing, the bug patrolling, the frame moving)" \
        $'key ENTER\nuntil scene = menu within 120\nwait 1\nkey p\nframes 1\n'
