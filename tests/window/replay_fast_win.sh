#!/usr/bin/env bash
# The Fast winning route (tests/e2e/route_fast_win.vxs) played twice: headless, and with
# --replay in the real window under a virtual display. Both runs end with a dump of the whole
# state; the two dumps must be equal, field by field, game time and frame count included. The
# replay runs at 20 times real time (--speed 20): the route's 80 seconds in about four.
#
#   replay_fast_win.sh VEXAR_BINARY OUTDIR
#
# Needs xvfb-run (./test installs it). Runs itself again inside xvfb-run.
set -euo pipefail

binary=$(realpath "$1")
out=$2
here=$(cd "$(dirname "$0")" && pwd)
route="$here/../e2e/route_fast_win.vxs"

if [ "${VEXAR_INSIDE_XVFB:-}" != 1 ]; then
  command -v xvfb-run >/dev/null || { echo "replay_fast_win.sh: xvfb-run is missing (./test installs it)"; exit 1; }
  rm -rf "$out"
  mkdir -p "$out/headless" "$out/window"
  out=$(realpath "$out")
  VEXAR_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$binary" "$out"
fi

log() { echo "replay_fast_win.sh: $*"; }
fail() {
  log "FAILED: $*"
  for f in "$out"/*/vexar.stderr; do log "--- $f"; cat "$f" || true; done
  exit 1
}

# The route with a dump at its end.
{ cat "$route"; echo "dump final.json"; } >"$out/route.vxs"

(cd "$out/headless" && "$binary" --headless --script "$out/route.vxs" >vexar.stdout 2>vexar.stderr) ||
  fail "the headless run failed"

# X11 and SDL keep allocations until exit on purpose: leak reports would only be noise.
export ASAN_OPTIONS=detect_leaks=0
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/window/audio.raw"
start=$SECONDS
(cd "$out/window" && timeout 600 "$binary" --replay "$out/route.vxs" --speed 20 --stats \
  >vexar.stdout 2>vexar.stderr) ||
  fail "the replay failed (status $?)"
log "the replay took $((SECONDS - start)) s of real time"
sed 's/^/replay_fast_win.sh: /' "$out/window/vexar.stdout"

[ -f "$out/window/final.json" ] || fail "the replay wrote no dump"
if ! diff -u "$out/headless/final.json" "$out/window/final.json" >"$out/dump.diff"; then
  cat "$out/dump.diff"
  fail "the replay's final state differs from the headless run's"
fi
# Both runs are at lap 2 with the score of the whole game.
grep -q '"scene": "sector1"' "$out/window/final.json" || fail "the replay did not reach lap 2"
grep -q '"score": 89500' "$out/window/final.json" || fail "the replay's score is not the route's"
log "the dumps are equal"
