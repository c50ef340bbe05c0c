#!/usr/bin/env bash
# What the ghost costs the window in play, Release build, under a virtual display (Xvfb
# 1280x1024x24) with SDL's disk audio driver writing to /dev/null: a replay that goes into play
# at Fast and stands there (the bugs patrolling, POWER draining), with no ghost and with the
# Fast winning route's capsule as its ghost (which walks the route beside it, then on through
# its rooms), in turns. For each run: the CPU time of the whole process (all its threads, the
# ghost's game among them) over SECONDS of play, the scheduler's count of each thread's run
# time (/proc/PID/task/*/schedstat) at the start and the end of the stretch, as a share of one
# core; and the presents (--stats). The machine is shared: the
# figures spread, so each is shown, with the means.
#
#   bench/ghost_cpu.sh [BUILD_DIR] [RUNS] [SECONDS]
#     default build/bench (a Release build), 4 runs each way, 20 s of play
set -euo pipefail
build=${1:-build/bench}
runs=${2:-4}
seconds=${3:-20}
vexar=$(realpath "$build/app/vexar")
here=$(cd "$(dirname "$0")" && pwd)
if [ "${VEXAR_INSIDE_XVFB:-}" != 1 ]; then
  command -v xvfb-run >/dev/null || { echo "ghost_cpu.sh: xvfb-run is missing" >&2; exit 1; }
  VEXAR_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$here/ghost_cpu.sh" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

"$vexar" --headless --script "$here/../tests/e2e/route_fast_win.vxs" --record "$work/ghost.vxs" \
  >/dev/null
# Into play at Fast, as the route goes, then nothing for long enough.
printf '%s\n' 'key ENTER' 'until scene = menu within 120' 'wait 1' 'key S' 'wait 0.5' 'key p' \
  "wait $((seconds + 60))" >"$work/stand.vxs"

cpu_of() {  # PID: the time its threads have run on a CPU, in nanoseconds (the scheduler's count)
  cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d\n", sum }'
}

measure() {  # LABEL ARGS...
  local label=$1 pid start end
  shift
  "$vexar" --replay "$work/stand.vxs" --stats "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  # The credits, the menu and the start of play: 14 s of game time; then the stretch.
  sleep 16
  start=$(cpu_of "$pid")
  sleep "$seconds"
  end=$(cpu_of "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  local percent
  percent=$(awk -v d=$((end - start)) -v s="$seconds" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }')
  echo "$label $percent $(grep -o 'frames presented: *[0-9]*' "$work/out" | grep -o '[0-9]*$')"
}

results=()
for ((i = 1; i <= runs; i++)); do
  results+=("$(measure none)")
  results+=("$(measure ghost --ghost "$work/ghost.vxs")")
done
printf '%s\n' "${results[@]}" | awk '
  { cpu[$1] += $2; n[$1]++; presents[$1] += $3; printf "%-6s %6.3f %% of a core, %s presents\n", $1, $2, $3 }
  END {
    for (k in cpu) printf "mean %-6s %6.3f %% of a core, %.0f presents\n", k, cpu[k] / n[k], presents[k] / n[k]
    printf "the ghost: %+.3f %% of a core\n", cpu["ghost"] / n["ghost"] - cpu["none"] / n["none"]
  }'
