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
start_window --record run.vxs
wait_for_menu >/dev/null
press p  # Play
sleep 3
press q  # a step left, away from the gap
before=$(date +%s.%N)
sleep 0.5

press F1
sleep 0.5
press Down Return Down Down Down Left  # Display, Palette: round to white
sleep 0.5
press Escape Down Return Left  # back, Sound, Volume 90
sleep 0.5
press Escape Escape  # back, and closed
sleep 0.5
press F1
sleep 2  # open, and the game stands still
press F1

sleep 0.5
after=$(date +%s.%N)
press q  # another step left
sleep 1
press Escape  # to the options menu
deadline=$((SECONDS + 30))
until is_menu "$(screenshot)"; do
  [ $SECONDS -lt $deadline ] || fail "ESC did not leave the game for the options menu"
  sleep 0.5
done
press Escape  # and out
wait_for_exit 0

# The keys after the first P, as the recording has them: the menu's keys are not among them.
keys=$(awk '/^key / { if (seen) printf "%s ", $2; if ($2 == "p") seen = 1 }' run.vxs)
[ "$keys" = "q q ESC ESC " ] || fail "the recording's keys after Play: $keys"

# Game time from the step before the menu to the one after: the wall time between them less
# the menu's.
times=$(awk '/^until time >=/ { t = $4 } /^key / { print t, $2 }' run.vxs |
  awk '$2 == "q" { printf "%s ", $1 }')
python3 - "$before" "$after" $times <<'PY' || fail "the game's clock ran while the menu was open"
import sys
before, after, first, second = (float(v) for v in sys.argv[1:5])
wall, game = after - before, second - first
print(f"menu_record: {wall:.2f} s on the wall, {game:.2f} s of game time")
# The menu was open for over 3.5 s of the wall time; the game ran only the 1 s around it.
assert game < wall - 2.5, (wall, game)
PY

"$binary" --verify run.vxs >verify.stdout 2>verify.stderr ||
  fail "the recording does not replay to the window's state: $(cat verify.stdout verify.stderr)"
grep -q '^palette = "white"' "$XDG_CONFIG_HOME/vexar/vexar.toml" ||
  fail "the menu's palette was not saved"
log "passed"
