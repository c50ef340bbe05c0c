#!/usr/bin/env bash
# Windows that fit the screen, on an 800 x 600 one: --scale 10 opens the largest window that
# fits (640 x 480), on the screen; the menu's Window size goes no further, and a window that grows
# near the screen's corner moves to stay on it. A size made by hand is shown and remembered as its
# nearest scale. The windows are kept as OUTDIR/fit-*.png to look at.
#
#   window_fit.sh VEXAR_BINARY OUTDIR
set -euo pipefail
window_test_screen=800x600x24
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=dummy

# The window is WIDTHxHEIGHT and wholly on the 800 x 600 screen.
fits() {  # WIDTHxHEIGHT
  local left top width height
  IFS=, read -r left top width height <<<"$(window_rect)"
  [ "${width}x$height" = "$1" ] && [ "$left" -ge 0 ] && [ "$top" -ge 0 ] &&
    [ $((left + width)) -le 800 ] && [ $((top + height)) -le 600 ]
}
window_fits() {  # WIDTHxHEIGHT WHAT
  wait_until 15 "$2: the window is $(window_rect), not $1 on the screen" fits "$1"
}
saved_scale() { grep -qx "window_scale = $1" "$settings"; }
save_window() {  # NAME
  # shellcheck disable=SC2046  # the rectangle's four numbers
  python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$out/fit-$1.png" $(window_rect | tr , ' ')
}

start_window --scale 10
window_fits 640x480 "--scale 10 on an 800 x 600 screen"
grep -q 'a window of 3200 x 2400 does not fit the screen; it opens at 640 x 480' vexar.stderr ||
  fail "the error output does not say the window was made smaller: $(cat vexar.stderr)"
# The credits' cyan line, picture row 59, at 2.4 rows a row.
wait_window 30 "the credits do not show in the window" 320,142=00AAAA 320,143=00AAAA
save_window scale-10
log "--scale 10: 640 x 480 at $(window_rect)"

# Display, Window size; Right: 960 x 720 does not fit, the window stays, nothing is saved.
press F1
press Down Return Down Down Right
screenshot >/dev/null  # F12 is taken after Right: Right has been done
window_fits 640x480 "Right past the largest size that fits"
save_window menu-largest
grep -q window_scale "$settings" && fail "a size that does not fit was saved: $(cat "$settings")"
# Left: 320 x 240, saved. Moved to the screen's corner, then Right: 640 x 480, moved to stay on
# the screen.
press Left
window_fits 320x240 "Left to 320 x 240"
wait_until 10 "320 x 240 was not saved" saved_scale 1
xdotool windowmove "$window" 700 500
wait_until 10 "the window did not move" eval '[ "$(window_rect | cut -d, -f1,2)" = 700,500 ]'
press Right
window_fits 640x480 "Right to 640 x 480 at the screen's corner"
wait_until 10 "640 x 480 was not saved" saved_scale 2
log "grown at the corner: $(window_rect)"

# By hand to 350 x 270: the menu shows that size (look at fit-by-hand.png), and 320 x 240, the
# nearest scale, is what the next start opens.
xdotool windowsize "$window" 350 270
wait_until 10 "the size made by hand was not saved as its nearest scale" saved_scale 1
save_window by-hand
press Escape Escape
kill -TERM "$pid"
wait_for_exit 0
start_window
window_fits 320x240 "the next start after a size made by hand"
log "next start: $(window_rect)"
kill -TERM "$pid"
wait_for_exit 0
log "passed"
