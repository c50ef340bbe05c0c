#!/usr/bin/env bash
# Save states in the real window, recorded: F5 on a game information page, Enter to the next
# page, F9 brings the first page back as it was, and the game goes on from there as before; in
# play, F8 held goes back over the disk code just collected; a disk code again, ESC to the menu:
# the run's capsule is replayed in the background and its score lands in the assisted table only.
# The recording, a run that used save states, replays to its stated final state.
#
#   session_keys.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

# The score field's seven digits (text row 4, columns 1-7) as colour indices.
score_cells() {
  python3 -c "
import sys
sys.path.insert(0, '$here')
import png_pixels
_, _, rows, _ = png_pixels.read_indices(sys.argv[1])
print(''.join(str(rows[y][x]) for y in range(24, 32) for x in range(0, 56)))" "$1"
}

# The information pages as the game draws them, from a headless run: in the window, a page is
# whole once its play area (x 67-319, y 43-199) is the same. (The status column keeps the
# menu's chevron as it stood, which depends on how long the menu ran.)
play_area=67,43,319,199
printf '%s\n' 'key ENTER' 'until scene = menu' 'key i' 'until scene = gameInfo' 'wait 10' \
  'screenshot story.png' 'key ENTER' 'wait 10' 'screenshot keys.png' >pages.vxs
"$binary" --headless --script pages.vxs >/dev/null 2>headless.stderr ||
  fail "no pages headless: $(cat headless.stderr)"
area_is() { [ "$(digest "$2" "$play_area")" = "$1" ]; }  # DIGEST SHOT
story=$(digest story.png "$play_area")
keys=$(digest keys.png "$play_area")
[ "$story" != "$keys" ] || fail "the two pages look the same headless"

# The score field's seven digits as the window shows them (picture x 0-55, y 24-31).
score_area=0,86,168,30

export SDL_AUDIODRIVER=dummy
start_window --record "$out/run.vxs" --mute
log "window $window"
wait_for_menu >/dev/null

# --- F5 and F9 on the information pages, which stand still ---
press i
first=$(wait_for_screenshot 30 "I did not show the story page" area_is "$story")
# "Saved" over the picture, in a cyan frame from x 132 (a message box of five letters).
press F5
wait_window 20 "F5 did not say Saved" "$(at 132 188)=00AAAA"
press Return
second=$(wait_for_screenshot 30 "Enter did not show the keys page" area_is "$keys")
[ "$(digest "$first")" != "$(digest "$second")" ] || fail "Enter did not turn the page"
press F9
wait_for_screenshot 30 "F9 did not bring the first page back" digest_is "$(digest "$first")" \
  >/dev/null
# The game goes on from the saved moment as it did the first time.
press Return
wait_for_screenshot 30 "after F9, Enter did not turn the page" digest_is "$(digest "$second")" \
  >/dev/null
press Return
wait_for_menu_shown
is_menu "$(screenshot)" || fail "the second page did not lead back to the menu"

# --- F8 held in play ---
press p
wait_for_play
# The player stands for six seconds or so first, so that the rewind below can stop in play
# before O, not in the menu, however long it takes to see it there.
wait_for_drained 6
standing=$(screenshot)
# The floor's left end (x 60-109, y 168-199): the disk code, and the hero where he stands. The
# bugs patrol further right.
floor_end=60,168,109,199
standing_floor=$(digest "$standing" "$floor_end")
before_o=$(watch_window --area "$score_area" --digest)
press o
wait_window 20 "walking left collected no disk code" --area "$score_area" "digest!=$before_o"
collected_area=$(watch_window --area "$score_area" --digest)
collected=$(screenshot)
[ "$(score_cells "$collected")" != "$(score_cells "$standing")" ] ||
  fail "walking left collected no disk code"
# Held until the game stands where it stood before O was pressed: the disk code back in its
# place, the hero where he stood (he took it some 0.3 s after O). The rewind goes back about
# four times as fast as real time, each step a replay from the nearest image kept: slower on a
# busy machine, so what counts is what the game shows, not how long F8 is held. While F8 is
# held the game stands at the rewound picture, which F12 takes.
floor_as_standing() { [ "$(digest "$1" "$floor_end")" = "$standing_floor" ]; }
xdotool keydown F8
wait_for_screenshot 30 "F8 held did not go back before the disk code and O" floor_as_standing \
  >/dev/null
xdotool keyup F8
rewound=$(screenshot)
[ "$(score_cells "$rewound")" = "$(score_cells "$standing")" ] ||
  fail "F8 held did not go back before the disk code"
# The O after the rewound moment is gone from the run: the hero stands. Walk again.
press o
wait_window 20 "walking left after the rewind collected no disk code" --area "$score_area" \
  "digest=$collected_area"
[ "$(score_cells "$(screenshot)")" = "$(score_cells "$collected")" ] ||
  fail "walking left after the rewind collected no disk code"

# --- The run ends: ESC to the menu; its check runs while the menu plays; ESC leaves ---
press Escape
wait_for_menu_shown
wait_until 60 "the window did not verify the score while the menu played" \
  grep -q 'Score 1000 verified' vexar.stderr
press Escape
wait_for_exit 0
grep -q "recorded the run to $out/run.vxs" vexar.stderr || fail "no recording"
grep -qx "# assisted: save states, rewind" run.vxs ||
  fail "the capsule does not say save states and rewind were used: $(grep '^# assisted' run.vxs)"

# The recording replays to its stated end.
"$binary" --verify "$out/run.vxs" >verify.out 2>verify.err || fail "--verify: $(cat verify.err)"
grep -q '^verified: score 1000, sector 1,' verify.out || fail "--verify says: $(cat verify.out)"

# The run's score was verified in the window and lands among the assisted runs only.
grep -q 'Score 1000 verified: 1st in the table (Slow, assisted)' vexar.stderr ||
  fail "the window did not verify the score"
"$binary" --scores >scores.out
log "$(cat scores.out)"
python3 - scores.out <<'EOF' || fail "the score is not in the assisted table alone"
import sys
text = open(sys.argv[1]).read()
main, assisted = text.split("Assisted runs")
assert "1000" not in main, main
assert assisted.count("1000") == 1, assisted
EOF
capsule=$(sed -n 's/.* \([^ ]*capsules\/run-[^ ]*\.vxs\)$/\1/p' scores.out | head -n 1)
[ -f "$capsule" ] || fail "the table's capsule $capsule is not there"
log "F5 / F9 / F8 held / verified assisted score: all as they should be"
