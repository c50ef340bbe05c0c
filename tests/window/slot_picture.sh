#!/usr/bin/env bash
# A save slot's picture in the real window, at half the screen's size and sharp: in play, F1,
# Save / Load / Rewind, slot 1, Save here. The slot's page shows the picture the game stood at
# (F12's, taken while the menu holds the game) whole, every pixel of it a block of exactly 2 x 2
# window pixels in the palette's colour (the window at 1280 x 960, square scaling: a screen
# pixel is 4 x 4); back on the list, slot 1 under the cursor shows it beside the slots, framed;
# an empty slot shows none. F12 with the picture shown writes the game's screen as it was. The
# same through SDL's renderer (SDL_RENDER_DRIVER=software) at the next start, in amber. A
# picture of the window is kept as slot-picture.png, to look at.
#
#   slot_picture.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=dummy

# The window at 1280 x 960 with square scaling shows the picture 4 x 4 a pixel, from y 80; the
# slot's picture, 160 x 100 of those pixels, is 640 x 400: 2 x 2 a pixel of its own.
left=0
top=80
scale=4
# Where the menu lays the picture: beside the slots on the list, below a slot's own entries.
list_x=148 list_y=58
page_x=80 page_y=62
window_at() { echo "$((left + scale * $1)),$((top + scale * $2))"; }  # X Y of the screen

blocks_at() {  # WHAT SHOT X Y: the slot's picture sharp at screen point X,Y
  local seen
  seen=$(python3 "$here/picture_blocks.py" "$out/Xvfb_screen0" "$(window_rect)" "$2" \
    "$(window_at "$3" "$4")" 2 --within 20) || fail "$1: $seen"
}
keep_window() {  # OUT.png
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$1" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
# The credits' prompt, Enter, the options menu (lib.bash's wait_for_menu, at this scale), in
# the palette whose magenta is MAGENTA.
to_options_menu() {  # [MAGENTA]
  local magenta=${1:-AA00AA}
  wait_window 90 "the credits' prompt did not appear" "$(window_at 83 187)=$magenta" \
    "$(window_at 90 187)=$magenta"
  press Return
  wait_window 30 "the options menu did not appear" "$(window_at 200 64)=$magenta" \
    "$(window_at 200 196)=$magenta"
}
# The menu's frame, cyan at screen x 4, down the left side.
menu_frame=("$(window_at 4 100)=00AAAA")
# The picture's cyan frame on the list, one screen pixel left of it.
list_frame="$(window_at $((list_x - 1)) $((list_y + 50)))"

start_window --scaling square --scale 4 --mute --stats
log "window $window"
to_options_menu
press p
wait_window 30 "play did not begin" "$(window_at 30 140)=00AAAA"
sleep 1  # a moment of play, so that the picture is the play area's

# F1 holds the game: F12 now writes the picture a save takes.
press F1
wait_window 20 "F1: no menu" "${menu_frame[@]}"
held=$(screenshot)
# Main page: Resume, Display, Sound, Controls, Save / Load / Rewind. Then Quick save, Quick
# load, slot 1 (an empty slot: no picture), its page, Save here.
press Down Down Down Down Return
press Down Down
wait_window 10 "an empty slot shows a frame" "$list_frame=000000"
press Return Return
blocks_at "the slot's page does not show the saved picture sharp at half size" "$held" \
  "$page_x" "$page_y"
keep_window slot-page.png
with_picture=$(screenshot)
[ "$(digest "$with_picture")" = "$(digest "$held")" ] ||
  fail "F12 with the slot's picture shown is not the game's screen as it was"

# Back on the list, the cursor on slot 1: the picture beside the slots, in its frame.
press Escape
blocks_at "slot 1 under the cursor does not show its picture sharp at half size" "$held" \
  "$list_x" "$list_y"
wait_window 10 "the picture on the list has no frame" "$list_frame=00AAAA"
keep_window slot-picture.png
# Slot 2, empty: the picture goes, and the menu's black is there again.
press Down
wait_window 10 "the picture stayed over an empty slot" "$list_frame=000000" \
  "$(window_at $((list_x + 80)) $((list_y + 50)))=000000"
press Escape Escape Escape
wait_window 20 "the menu did not close" "${menu_frame[@]/=/!=}"
press Escape
wait_for_exit 0
grep -q 'renderer window surface' vexar.stderr || fail "not drawn on the window's surface"

# Through SDL's renderer, in amber: slot 1 kept its picture, drawn in the palette now chosen.
printf 'wait 1\nscreenshot amber.png\n' >amber.vxs
"$binary" --headless --palette amber --script amber.vxs || fail "no amber picture headless"
SDL_RENDER_DRIVER=software start_window --scaling square --scale 4 --mute --palette amber --stats
to_options_menu "$(python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
import png_pixels
print(png_pixels.read_indices(sys.argv[2])[3][6:9].hex().upper())' "$here" amber.png)"
press F1
wait_window 20 "F1: no menu (renderer)" "$(window_at 4 100)!=000000"
press Down Down Down Down Return Down Down
amber_held=$(python3 - "$held" "$out/amber.png" "$out/held-amber.png" <<'PY'
import sys
# The held picture with amber's palette: the game's PNG with its PLTE chunk taken from amber's.
import struct, zlib
def chunks(data):
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length], data[pos:pos + 12 + length]
        pos += 12 + length
held = open(sys.argv[1], "rb").read()
amber = dict((kind, body) for kind, body, _ in chunks(open(sys.argv[2], "rb").read()))
out = bytearray(held[:8])
for kind, body, whole in chunks(held):
    if kind == b"PLTE":
        body = amber[b"PLTE"]
        whole = struct.pack(">I4s", len(body), kind) + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    out += whole
open(sys.argv[3], "wb").write(out)
print(sys.argv[3])
PY
)
blocks_at "through the renderer, slot 1 does not show its picture sharp at half size" \
  "$amber_held" "$list_x" "$list_y"
press Escape Escape Escape
press Escape
wait_for_exit 0
grep -q 'renderer software' vexar.stderr || fail "not drawn by SDL's renderer"
log "the slot's picture: 640 x 400 window pixels, every screen pixel a 2 x 2 block, on both ways of drawing"
