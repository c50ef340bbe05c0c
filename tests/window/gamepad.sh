#!/usr/bin/env bash
# A gamepad plays the game in the window: SDL's virtual pad, plugged in after the start through
# the window's test hook (VEXAR_TEST_PAD_FIFO, backends/sdl/gamepad.h). A on the credits, the
# D-pad and A in the options menu, D-pad right walks in sector 1; the pad pulled out mid-game
# pauses (the picture stands still, the title says so), plugged in again it waits for a button,
# which resumes and types nothing; the stick walks; B leaves the game, B again the program.
# The run was only keys: its recording replays headless to the window's final state, and its
# dump a second into the walk has the hero walked right in sector 1.
#
#   gamepad.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=dummy
mkfifo pad.fifo
exec 3<>pad.fifo  # held open both ways: the window never sees the end of it
export VEXAR_TEST_PAD_FIFO="$out/pad.fifo"
pad() { echo "$*" >&3; }
tap() {  # BUTTON [HOLD_S]
  pad press "$1"
  sleep "${2:-0.15}"
  pad release "$1"
  sleep 0.35
}
title() { xdotool getwindowname "$window"; }
# A new screenshot, also from a subshell (which does not see the count of the last one).
shot() {
  shots=$(grep -c '^screenshot: ' vexar.stdout || true)
  screenshot
}

start_window --mute --no-config --record pad.vxs
grep -q 'the test pad takes its commands' vexar.stderr ||
  fail "the window takes no gamepads (backends/sdl/gamepad.h is not wired into the window)"
pad attach
sleep 1
# Enter pressed while the title tune plays waits, and ends the credits when the prompt shows.
tap A
deadline=$((SECONDS + 90))
until is_menu "$(shot)"; do
  [ $SECONDS -lt $deadline ] || fail "the credits did not end on A"
  sleep 1
done
log "A passed the credits"

# The pointer starts on Sound Effects: three down is Play.
tap DPadDown
tap DPadDown
tap DPadDown
tap A
sleep 3
is_menu "$(shot)" && fail "A on Play did not start a game"

# Walking right (he walks on by himself), stopped by a step left before the gap at x 100, five
# frames or so later.
pad press DPadRight
sleep 0.1
pad release DPadRight
sleep 0.15
now() { date +%s.%N; }
stepped=$(now)
tap LeftShoulder

pad detach
unplugged=$(now)
sleep 1
case $(title) in *unplugged*) ;; *) fail "the title does not say the pad is gone: $(title)" ;; esac
frozen1=$(shot)
sleep 1.5
frozen2=$(shot)
[ "$(digest "$frozen1")" = "$(digest "$frozen2")" ] || fail "the game went on without its pad"

pad attach
sleep 1
case $(title) in *button*) ;; *) fail "the title does not ask for a button: $(title)" ;; esac
[ "$(digest "$(shot)")" = "$(digest "$frozen2")" ] || fail "plugging in resumed at once"
pad press B  # resumes; it is not ESC
resumed=$(now)
sleep 0.15
pad release B
sleep 0.35
case $(title) in *paused*) fail "a button did not resume: $(title)" ;; esac
sleep 1
[ "$(digest "$(shot)")" != "$(digest "$frozen2")" ] || fail "the game stayed frozen"

# The stick walks him back left, to the wall.
pad axis leftx -32767
stick=$(now)
sleep 1.2
pad axis leftx 0
sleep 0.5
tap B  # ESC: back to the options menu
sleep 2
is_menu "$(shot)" || fail "B in play did not leave the game"
tap B  # ESC in the menu ends the program
wait_for_exit 0

# What the game was given: Enter, three cursor downs, Enter, walk right, a step left, walk left
# repeating while the stick was held, ESC twice; the button that resumed typed nothing.
keys=$(awk '/^key / { print $2 }' pad.vxs | tr '\n' ' ')
log "keys: $(awk '/^key / { print $2 }' pad.vxs | uniq -c | awk '{ print $2 "x" $1 }' | tr '\n' ' ')"
[[ $keys =~ ^"ENTER DOWN DOWN DOWN ENTER p q o "(o )+"ESC ESC "$ ]] || fail "the pad typed $keys"

# Game time stood still while the pad was out: from the step left to the stick, the game time
# that passed is the wall time less the pause.
python3 - pad.vxs "$stepped" "$unplugged" "$resumed" "$stick" <<'PY' ||
import sys
stepped, unplugged, resumed, stick = map(float, sys.argv[2:])
times, t = {}, 0.0
for line in open(sys.argv[1]):
    if line.startswith("until time >="):
        t = float(line.split()[3])
    elif line.split()[:2] in (["key", "q"], ["key", "o"]):
        times.setdefault(line.split()[1], t)
game = times["o"] - times["q"]
wall, pause = stick - stepped, resumed - unplugged
print(f"from the step to the stick: game time {game:.2f} s, wall {wall:.2f} s, paused {pause:.2f} s")
assert pause > 2 and abs(game - (wall - pause)) < 0.3, (game, wall, pause)
PY
  fail "game time did not stand still while the pad was out"

# Replayed headless, the recording ends in the window's final state (its closing lines check
# score, sector, frame and the state hash).
"$binary" --verify pad.vxs >verify.stdout 2>verify.stderr ||
  fail "the recording does not replay to the window's state: $(cat verify.stdout verify.stderr)"
# And by the step left the hero had walked right in sector 1 (the final state is no proof: the
# stick walked him back).
awk '/^key q/ { exit } { print }' pad.vxs >walked.vxs
echo 'dump walked.json' >>walked.vxs
"$binary" --headless --script walked.vxs >/dev/null 2>headless.stderr ||
  fail "the recording does not replay headless: $(cat headless.stderr)"
python3 - walked.json <<'PY' || fail "the hero did not walk right in sector 1: $(cat walked.json)"
import json, sys
state = json.load(open(sys.argv[1]))
print(f"walked: scene {state['scene']}, heroX {state['heroX']} (from 80)")
assert state["scene"] == "sector1" and 84 <= state["heroX"] <= 100, state
PY
log "passed"
