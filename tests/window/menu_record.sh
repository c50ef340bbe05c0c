#!/usr/bin/env bash
# The port menu adds no key and no game time. A run is recorded in the window with the menu
# opened in the middle of play and settings changed there (palette, volume) with the keys that
# would end the game if they reached it (Enter, ESC, the cursor keys). The recording holds only
# the keys that were meant for the game; the game's clock stood still while the menu was open;
# and the recording replays headless, without the menu, to the window's final state (--verify
# checks the hash of every field and of the screen).
#
#   menu_record.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
record_a_step_left run.vxs
before=$(date +%s.%N)

# The menu's frame down the left side: cyan at picture x 4 in the game's colours; any colour
# but black (white's palette has no cyan) once the palette has changed; black when it is shut.
menu_open() { wait_window 20 "$1" "$(at 4 100)!=000000"; }
menu_shut() { wait_window 20 "$1" "$(at 4 100)=000000"; }
# How long the menu stood open, from the key that opened it to the key that shut it.
open_s=0
opened() { opened_at=$(date +%s.%N); }
shut() { open_s=$(plus_since "$open_s" "$opened_at"); }

opened
press F1
wait_window 20 "F1 did not open the menu" "$(at 4 100)=00AAAA"
press Down Return Down Down Down Left  # Display, Palette: round to white
wait_window 20 "the palette did not change to white" "$(at 4 100)!=00AAAA" "$(at 4 100)!=000000"
press Escape Down Return Left  # back, Sound, Volume 90
press Escape Escape  # back, and closed
shut
menu_shut "ESC ESC did not close the menu"
opened
press F1
menu_open "F1 did not open the menu again"
sleep 2  # measured: open, and the game stands still
press F1
shut
menu_shut "F1 did not close the menu"

after=$(date +%s.%N)
press q  # another step left
wait_for_keys run.vxs 4
press Escape  # to the options menu (in white now: F12's screenshots tell it, whatever the colours)
wait_for_screenshot 30 "ESC did not leave the game for the options menu" is_menu >/dev/null
press Escape  # and out
wait_for_exit 0

# The keys after the first P, as the recording has them: the menu's keys are not among them.
keys=$(awk '/^key / { if (seen) printf "%s ", $2; if ($2 == "p") seen = 1 }' run.vxs)
[ "$keys" = "q q ESC ESC " ] || fail "the recording's keys after Play: $keys"

# Game time from the step before the menu to the one after: the wall time between them less
# the time the menu was open (over 2 s of it).
clock_stood_still run.vxs "$before" "$after" "$open_s" 2 "the menu open" \
  "the game's clock ran while the menu was open"

replays_to_window_state run.vxs
grep -q '^palette = "white"' "$XDG_CONFIG_HOME/vexar/vexar.toml" ||
  fail "the menu's palette was not saved"
log "passed"
