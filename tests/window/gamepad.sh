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
# A button pressed for HOLD_S (0.15 s unless given) and let go: how long the player holds it.
# SDL sees a button at each look at the pad: held less than between two looks, a press is lost.
press_for() {  # BUTTON [HOLD_S]
  pad press "$1"
  sleep "${2:-0.15}"
  pad release "$1"
}
# A press the game takes as its N-th key of the run; the player lets go for 0.1 s after it (the
# next press must not come in the same look at the pad as this release).
tap() {  # BUTTON N
  press_for "$1"
  wait_for_keys pad.vxs "$2"
  sleep 0.1
}
now() { date +%s.%N; }
port_menu=("$(at 4 100)=00AAAA")  # the port menu's frame down the left side

start_window --mute --no-config --record pad.vxs
wait_until 30 "the window takes no gamepads (backends/sdl/gamepad.h is not wired into the window)" \
  grep -q 'the test pad takes its commands' vexar.stderr
pad attach
# The window opens the pad when SDL tells it the pad is there; a button pressed before that is
# lost. Start tells when: it opens the port menu (and types no key); Start again closes it.
deadline=$((SECONDS + 30))
until press_for Start && watch_window --within 2 "${port_menu[@]}" >/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the window did not take the pad's Start (no port menu)"
  sleep 0.1  # let go for a moment (see tap)
done
sleep 0.1
# Start again closes it; on a loaded machine a press can still come in the same look at the pad
# as the last release and be lost, so it is pressed until the menu is gone.
deadline=$((SECONDS + 20))
until press_for Start && watch_window --within 2 "$(at 4 100)=000000" >/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "Start did not close the port menu"
  sleep 0.1
done
sleep 0.1  # let go for a moment (see tap)
# Enter pressed while the title tune plays waits, and ends the credits when the prompt shows.
tap A 1
wait_for_menu_shown
is_menu "$(screenshot)" || fail "the credits did not end on A"
log "A passed the credits"

# The pointer starts on Sound Effects: three down is Play.
tap DPadDown 2
tap DPadDown 3
tap DPadDown 4
tap A 5
wait_for_play
is_menu "$(screenshot)" && fail "A on Play did not start a game"

# Walking right (he walks on by himself), stopped by a step left before the gap at x 100, five
# frames or so later.
press_for DPadRight 0.1
wait_for_keys pad.vxs 6
sleep 0.15  # the player lets him walk a little
stepped=$(now)
tap LeftShoulder 7

pad detach
unplugged=$(now)
wait_until 20 "the title does not say the pad is gone" title_has unplugged
frozen1=$(screenshot)
sleep 2  # measured: playing, the hero and the bug would have moved meanwhile
frozen2=$(screenshot)
[ "$(digest "$frozen1")" = "$(digest "$frozen2")" ] || fail "the game went on without its pad"

pad attach
wait_until 20 "the title does not ask for a button" title_has button
[ "$(digest "$(screenshot)")" = "$(digest "$frozen2")" ] || fail "plugging in resumed at once"
pad press B  # resumes; it is not ESC
resumed=$(now)
sleep 0.15  # held as long as a tap
pad release B
wait_until 20 "a button did not resume (the title still says paused)" eval '! title_has paused'
wait_for_screenshot 20 "the game stayed frozen" digest_is_not "$(digest "$frozen2")" >/dev/null

# The stick walks him back left, to the wall: held 1.2 s, the walk key repeats.
pad axis leftx -32767
stick=$(now)
sleep 1.2  # how long the player holds the stick
pad axis leftx 0
sleep 0.1  # let go for a moment (see tap)
press_for B  # ESC: back to the options menu
wait_for_menu_shown
is_menu "$(screenshot)" || fail "B in play did not leave the game"
sleep 0.1  # let go for a moment (see tap)
press_for B  # ESC in the menu ends the program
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
replays_to_window_state pad.vxs
# And by the step left the hero had walked right in sector 1 (the final state is no proof: the
# stick walked him back).
walked_right_before_q pad.vxs walked "the hero did not walk right in sector 1"
log "passed"
