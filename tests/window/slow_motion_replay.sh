#!/usr/bin/env bash
# Slow motion changes nothing the game computes: the same keys replayed in the window at 25 %
# (the speed from the settings file, then F6 round to 100 % and on to 75 % on the way) and
# headless end at the same dump, game time and frame count included, and the same state hash.
#
#   slow_motion_replay.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

# The credits, the menu, P, a walk and a jump, back; its hash as the headless run finds it.
printf '%s\n' 'key ENTER' 'until scene = menu within 120' 'key p' 'frames 1' 'key p' \
  'frames 20' 'key SPACE' 'frames 25' 'key o' 'frames 10' 'dump final.json' >keys.vxs
mkdir -p headless window
(cd headless && "$binary" --headless --script "$out/keys.vxs" >/dev/null 2>vexar.stderr) ||
  fail "the headless run failed: $(cat headless/vexar.stderr)"
hash=$(cd headless && { cat "$out/keys.vxs"; echo 'expect hash = 0000000000000000'; } >probe.vxs &&
  { "$binary" --headless --script probe.vxs 2>&1 || true; } | sed -n 's/.*got \([0-9a-f]\{16\}\)$/\1/p')
[ -n "$hash" ] || fail "no hash from the headless run"
{ cat keys.vxs; echo "expect hash = $hash"; } >checked.vxs

mkdir -p "$XDG_CONFIG_HOME/vexar"
printf '[play]\nspeed_percent = 25\n' >"$XDG_CONFIG_HOME/vexar/vexar.toml"
export SDL_AUDIODRIVER=dummy
cd window
start_window --replay "$out/checked.vxs"
# At 25 % the credits' tune alone takes some twenty seconds; F6 twice on the way: 100 %, 75 %.
wait_window 120 "the options menu did not appear" "${menu_shown[@]}"
press F6
press F6
wait_for_exit 0
[ -f final.json ] || fail "the replay wrote no dump"
diff -u "$out/headless/final.json" final.json >"$out/dump.diff" ||
  fail "the slowed replay's final state differs: $(cat "$out/dump.diff")"
log "the dumps and the hash ($hash) are equal"
