#!/usr/bin/env bash
# The game pauses while the player looks away: the window unmapped (minimised, hidden) or its
# focus taken by another window; "Paused" shows over the picture when it is seen, the title says
# so, and it goes on when the window is back in front. The game's clock stands still meanwhile,
# as with Pause: a recording made across it replays to the window's state. With
# pause_when_unfocused = false a focus change does not pause.
#
#   focus_pause.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
# The "Paused" box's cyan frame at picture x 124, over the middle of the picture.
paused_box="$(at 124 100)=00AAAA"
# The focus to the root window: another window has it, as when the player clicks elsewhere.
focus_elsewhere() { xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '' | head -n 1)"; }
focus_back() { xdotool windowfocus --sync "$window"; }
away_s=0
# FROM: when the game was seen paused; UNTIL: just before the window was given back, while it
# surely still was (the X server's answer, and on a busy machine the slow start of a program
# after it, may have let the game run on already: not counted as away).
looked_away() {  # FROM UNTIL
  away_s=$(python3 -c 'import sys; a, f, u = map(float, sys.argv[1:]); print(a + u - f)' \
    "$away_s" "$1" "$2")
}

record_a_step_left run.vxs
before=$(date +%s.%N)

# Unmapped: hidden, then shown again.
xdotool windowunmap --sync "$window"
wait_until 20 "the game did not pause when its window was hidden" title_has "paused"
from=$(date +%s.%N)
sleep 1.5  # the player looks away
until=$(date +%s.%N)
xdotool windowmap --sync "$window"
focus_back  # an unmapped window loses the focus as well
looked_away "$from" "$until"
wait_until 20 "the game did not go on when its window was shown" eval '! title_has paused'

# The focus elsewhere: "Paused" over the picture.
focus_elsewhere
wait_window 20 "no Paused over the picture when the focus went" "$paused_box"
wait_until 20 "the title does not say the game is paused" title_has "paused"
from=$(date +%s.%N)
python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$out/focus-lost.png" $(window_rect | tr , ' ')
sleep 1.5  # the player looks away
until=$(date +%s.%N)
focus_back
looked_away "$from" "$until"
wait_window 20 "Paused stayed when the focus came back" "$(at 124 100)!=00AAAA"
wait_until 20 "the title still says paused" eval '! title_has paused'
after=$(date +%s.%N)
press q  # another step left
wait_for_keys run.vxs 4
press Escape
wait_for_screenshot 30 "ESC did not leave the game for the options menu" is_menu >/dev/null
press Escape
wait_for_exit 0

# Game time from the step before to the one after: the wall time less the time looked away.
clock_stood_still run.vxs "$before" "$after" "$away_s" 3 away \
  "the game's clock ran while the player looked away"
replays_to_window_state run.vxs

# pause_when_unfocused = false: the focus goes, the game does not pause (hiding still does).
printf 'version = 1\n[play]\npause_when_unfocused = false\n' >"$XDG_CONFIG_HOME/vexar/vexar.toml"
start_window
wait_for_prompt
focus_elsewhere
screenshot >/dev/null  # F12 is taken after the focus went: its event has been seen
title_has paused && fail "the game paused on a focus change with pause_when_unfocused = false"
xdotool windowunmap --sync "$window"
wait_until 20 "the game did not pause when its window was hidden" title_has "paused"
xdotool windowmap --sync "$window"
kill -TERM "$pid"
wait_for_exit 0
log "passed"
