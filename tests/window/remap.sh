#!/usr/bin/env bash
# Keys moved in the settings file walk the hero in the window: D walks right and A steps left in
# play, where the game reads those actions; in the options menu D is only a D, and the cursor
# keys stay cursor keys there while Left walks in play. F1 cannot be bound: one warning names the
# line. The run replays headless to the window's final state, and by the step the hero had
# walked right.
#
#   remap.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=dummy
cat >vexar.toml <<'EOF'
version = 1

[controls]
step_left = ["F1", "A"]
walk_right = ["D"]
EOF

start_window --mute --config "$out/vexar.toml" --record remap.vxs
grep -q 'controls.step_left' vexar.stderr ||
  fail "the window does not read [controls] (its bindings are not wired into the window)"
wait_for_menu >/dev/null
press d Right
wait_for_keys remap.vxs 3
press p  # Play
wait_for_play
# Walking right (he walks on by himself), stopped by a step left before the gap at x 100.
press d
wait_for_keys remap.vxs 5
sleep 0.25  # the player lets him walk a little
press a
wait_for_keys remap.vxs 6
press Left
wait_for_keys remap.vxs 7
press Escape
wait_for_menu_shown
press Escape
wait_for_exit 0

grep -qxF "vexar: $out/vexar.toml:4: controls.step_left: F1 is a port key and cannot be bound; ignored" \
  vexar.stderr || fail "no warning for F1: $(cat vexar.stderr)"
keys=$(awk '/^key / { print $2 }' remap.vxs | tr '\n' ' ')
log "keys: $keys"
[[ $keys =~ ^"ENTER "+"d RIGHT p p q o "(o )*"ESC ESC "$ ]] ||
  fail "the keys were not the bound ones by context: $keys"

replays_to_window_state remap.vxs
walked_right_before_q remap.vxs "walked by D" "D did not walk the hero right"
log "passed"
