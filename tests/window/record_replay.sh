#!/usr/bin/env bash
# Keys played in the window and recorded with --record replay exactly: headless, the game ends
# at the very checkpoint it ended at in the window (the recording's last line fails otherwise),
# and the same again in the window with --replay, where the host's keys do not count.
#
#   record_replay.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=dummy
start_window --mute --record keys.vxs
wait_for_menu >/dev/null
# Cursor keys and the digits, a setting changed by its letter, a typed-ahead burst, each taken
# by the game before the next (the recording has them as they are taken).
press Down
wait_for_keys keys.vxs 2
press 2 8 Up
wait_for_keys keys.vxs 5
press s
wait_for_keys keys.vxs 6
press e Down Down Up
wait_for_keys keys.vxs 10
# A held key repeats like the PC's: once, again 500 ms later, then 10.9 times a second, in game
# time (X's own autorepeat, 25 a second after 660 ms, must not show).
hold_key Down 2.2
press Escape
wait_for_exit 0
log "recorded: $(grep -c '^key\|^type' keys.vxs) keys"
grep -q '^key DOWN' keys.vxs && grep -q '^key s' keys.vxs && grep -q '^key ESC' keys.vxs ||
  fail "the recording misses keys: $(cat keys.vxs)"
# The held key: the last run of DOWN keys, with the game time of each.
held=$(awk '/^until time >=/ { t = $4 } /^key / { print t, $2 }' keys.vxs |
  awk '$2 == "DOWN" { run = run $1 " "; next } { if (run != "") last = run; run = "" }
       END { if (run != "") last = run; print last }')
log "held key at: $held"
python3 - "$held" <<'PY' || fail "the held key did not repeat as a PC's does: $held"
import sys
times = [float(t) for t in sys.argv[1].split()]
gaps = [b - a for a, b in zip(times, times[1:])]
# 2.2 s held: the key, then repeats at 0.5 s and every 91.7 ms after, 19 in all; each is typed at
# the first serviced checkpoint after its time, a few ms late at most.
assert 17 <= len(times) <= 21, len(times)
assert 0.495 <= gaps[0] <= 0.515, gaps[0]
assert all(0.080 <= g <= 0.104 for g in gaps[1:]), gaps
assert abs((times[-1] - times[1]) / (len(times) - 2) - 1 / 10.9) < 0.002
PY

"$binary" --headless --script keys.vxs >headless.stdout 2>headless.stderr ||
  fail "the headless replay did not end where the recording did: $(cat headless.stderr)"

# In the window, in real time; keys pressed meanwhile are ignored.
mv vexar.stdout vexar-record.stdout
mv vexar.stderr vexar-record.stderr
start_window --mute --replay keys.vxs
# In the menu, P would start a game and Enter choose; here they must do nothing.
wait_for_menu_shown
press p Return
# At its end the replay says so, in the overlay (a box over the picture's bottom, its cyan
# frame's top at picture y 180) and on the standard output, and the window closes.
wait_window 60 "the replay's end was not shown in the window" "$(at 150 180)=00AAAA"
python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$out/replay-ended.png" $(window_rect | tr , ' ')
wait_for_exit 0
grep -qx 'Replay ended' vexar.stdout || fail "the standard output does not say the replay ended"
log "passed"
