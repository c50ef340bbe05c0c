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
# Cursor keys and the digits, a setting changed by its letter, a typed-ahead burst.
press Down
sleep 0.5
press 2 8 Up
sleep 0.5
press s
sleep 1
press e Down Down Up
sleep 1
press Escape
wait_for_exit 0
log "recorded: $(grep -c '^key\|^type' keys.vxs) keys"
grep -q '^key DOWN' keys.vxs && grep -q '^key s' keys.vxs && grep -q '^key ESC' keys.vxs ||
  fail "the recording misses keys: $(cat keys.vxs)"

"$binary" --headless --script keys.vxs >headless.stdout 2>headless.stderr ||
  fail "the headless replay did not end where the recording did: $(cat headless.stderr)"

# In the window, in real time; keys pressed meanwhile are ignored.
mv vexar.stdout vexar-record.stdout
mv vexar.stderr vexar-record.stderr
start_window --mute --replay keys.vxs
sleep 2
press p Return
wait_for_exit 0
log "passed"
