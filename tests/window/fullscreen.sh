#!/usr/bin/env bash
# Fullscreen on an X server without a window manager, which cannot give the desktop's own: the
# window, without borders, covers the 1280 x 1024 display at its origin with the picture centred
# at 4:3 (1280 x 960 from y 32), whether asked for by --fullscreen or F11, and F11 gives the
# window back as it was. F11 says in the overlay what it did. The mouse cursor shows in the
# window while it moves and goes two seconds after; in fullscreen it never shows. The screens are
# kept as OUTDIR/fullscreen-*.png to look at.
#
#   fullscreen.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=dummy

save_screen() {  # NAME
  python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$out/fullscreen-$1.png" 0 0 1280 1024
}
covers_display() { [ "$(window_rect)" = 0,0,1280,1024 ]; }
# Whether the screen shows anything but black in the 16 x 16 pixels below and right of X,Y
# (where the pointer's arrow is drawn; Xvfb draws it into its screen).
cursor_shown_at() {  # X Y
  python3 - "$out/Xvfb_screen0" "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
start, line = fields[0] + 12 * fields[19], fields[12]
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
lit = any(data[start + y * line + 4 * x:start + y * line + 4 * x + 3] != b"\0\0\0"
          for y in range(y0, y0 + 16) for x in range(x0, x0 + 16))
sys.exit(0 if lit else 1)
PY
}
# The credits' cyan line (picture row 59) across the display at 4.8 rows a row from y 32, and
# black bars above and below the picture.
centred=(0,318=00AAAA 1279,318=00AAAA 640,318=00AAAA 640,16=000000 640,31=000000
         640,1000=000000 640,1023=000000)

start_window --fullscreen
wait_until 15 "--fullscreen does not cover the display: $(window_rect)" covers_display
wait_window 30 "the picture is not centred at 4:3 in fullscreen" "${centred[@]}"
save_screen start
grep -q 'fullscreen was refused' vexar.stderr && fail "fullscreen was refused: $(cat vexar.stderr)"
log "--fullscreen: the window covers the display, the picture centred"

# The cursor moved over the black bar: it never shows in fullscreen.
xdotool mousemove 640 10
xdotool mousemove 645 12
screenshot >/dev/null  # F12 is taken after the moves: they have been seen
cursor_shown_at 645 12 && fail "the mouse cursor shows in fullscreen"

# F11: the window as it was, 960 x 720, and the overlay says so.
press F11
wait_until 15 "F11 did not leave fullscreen: $(window_rect)" eval '[ "$(window_rect | cut -d, -f3,4)" = 960,720 ]'
log "F11: back in a window at $(window_rect)"
# The cursor in the window: it shows where it moves, and goes two seconds after.
eval "$(xdotool getwindowgeometry --shell "$window")"
cursor_x=$((X + 100)) cursor_y=$((Y + 5))  # on the credits' black top
xdotool mousemove "$cursor_x" "$cursor_y"
xdotool mousemove $((cursor_x + 2)) $((cursor_y + 2))
cursor_seen() { cursor_shown_at $((cursor_x + 2)) $((cursor_y + 2)); }
wait_until 10 "the mouse cursor does not show in the window where it moved" cursor_seen
save_screen cursor
wait_until 10 "the mouse cursor did not go" eval '! cursor_seen'
log "the cursor showed where it moved and went"

# F11 again: fullscreen, and the overlay says how (look at fullscreen-f11.png).
press F11
wait_until 15 "F11 did not cover the display: $(window_rect)" covers_display
wait_window 30 "the picture is not centred at 4:3 after F11" "${centred[@]}"
save_screen f11
kill -TERM "$pid"
wait_for_exit 0
log "passed"
