#!/usr/bin/env bash
# The picture in the real window under a virtual display, for each scaling mode, with a palette
# and with scanlines: the credits screen's cyan lines must land where the mode puts them, in the
# chosen colours. Then the window is resized and the picture
# follows, and comes back as it was after fullscreen. Each mode's window is kept as
# OUTDIR/window-NAME.png to look at.
#
#   scaling.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=dummy

# The window's pixels, from the X server's own screen, as an RGB PNG.
save_window() {  # NAME
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  python3 - "$out/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT" "$out/window-$1.png" <<'PY'
import struct, sys, zlib
path, left, top, width, height, png = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
data = open(path, "rb").read()
fields = struct.unpack(">25I", data[:100])
start = fields[0] + 12 * fields[19]
per_line = fields[12]
if fields[7] != 0 or fields[11] != 32 or fields[14:17] != (0xFF0000, 0xFF00, 0xFF):
    sys.exit(f"{path}: not a little-endian 32-bit RGB dump")
rows = bytearray()
for y in range(top, top + height):
    at = start + y * per_line + 4 * left
    bgrx = data[at:at + 4 * width]
    line = bytearray(3 * width)
    line[0::3], line[1::3], line[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
    rows += b"\0" + line
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open(png, "wb") as f:
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6))
            + chunk(b"IEND", b""))
PY
  log "window as $out/window-$1.png (${WIDTH}x$HEIGHT)"
}

# Waits (up to 15 s) until the window shows each colour at its point: X,Y=RRGGBB ...; a
# TOLERANCE (default 0) per channel allows for a renderer's own rounding.
expect_shown() {  # TOLERANCE X,Y=RRGGBB ...
  local tolerance=$1 point conditions=()
  shift
  for point in "$@"; do conditions+=("${point%%=*}~${point#*=}/$tolerance"); done
  wait_window 15 "the window does not show the picture as it should" "${conditions[@]}"
}
# The colour (RRGGBB) the window shows at X,Y.
shown_at() { window_pixel "${1%,*}" "${1#*,}"; }  # X,Y

# One mode: start the window with ARGS, wait until it shows each point, keep a picture of it.
show() {  # MODE TOLERANCE ARGS... -- POINTS...
  local mode=$1 tolerance=$2 args=()
  shift 2
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  shift
  start_window --mute "${args[@]}"
  expect_shown "$tolerance" "$@"
  save_window "$mode"
  log "$mode (${args[*]}): as expected"
}
# SDL turns SIGTERM into a close of the window: the program ends as when the player closes it.
close_window() {
  kill -TERM "$pid"
  wait_for_exit 0
}

# The credits screen's cyan lines across the whole screen: rows 56-57, 59 and 62, black between.
# 960 x 720, sharp: 3 output columns and 3.6 rows a pixel; row 59 whole in rows 213-215.
show sharp 0 --scaling sharp -- 0,214=00AAAA 959,214=00AAAA 480,213=00AAAA 480,215=00AAAA \
  480,216=000000 480,218=000000
close_window
# Smooth: the same rectangle, filtered from the screen itself: no output row is row 59 alone.
show smooth 16 --scaling smooth -- 480,214=00AAAA 480,217=000000
for y in 213 215; do
  shown=$(shown_at 480,$y)
  [ "$shown" != 00AAAA ] && [ "$shown" != 000000 ] ||
    fail "smooth scaling shows a hard edge at 480,$y ($shown)"
done
close_window
# Square, in amber: 3 x 3, 960 x 600 from y 60; row 59 in rows 237-239, cyan as B37B00.
show square 0 --scaling square --palette amber -- 0,59=000000 0,238=B37B00 959,238=B37B00 \
  480,236=000000 480,237=B37B00 480,239=B37B00 480,240=000000
close_window
# Integer: 800 x 600 at (80, 60), three rows a row (not 640 x 400 at two); rows as square's.
show integer 0 --scaling integer -- 79,238=000000 80,238=00AAAA 879,238=00AAAA 880,238=000000 \
  480,236=000000 480,237=00AAAA 480,239=00AAAA 480,240=000000

# Resized to 1100 x 800 (no window manager here: the window takes the size at once): four rows
# a row, 1067 x 800 from x 16; row 59 in rows 236-239.
xdotool windowsize "$window" 1100 800
expect_shown 0 15,237=000000 16,237=00AAAA 1082,237=00AAAA 1083,237=000000 480,235=000000 \
  480,236=00AAAA 480,239=00AAAA 480,240=000000
save_window integer-1100x800
log "resized: the picture follows"

# Fullscreen and back (fullscreen.sh has the rest): the window comes back at the size it was
# given by hand, 1100 x 800, with the picture as it was.
press F11
wait_until 15 "F11 did not cover the display" eval '[ "$(window_rect)" = 0,0,1280,1024 ]'
press F11
wait_until 15 "F11 did not give the window back" eval '[ "$(window_rect | cut -d, -f3,4)" = 1100,800 ]'
expect_shown 0 16,237=00AAAA 1082,237=00AAAA 1083,237=000000 480,240=000000
save_window integer-after-fullscreen
log "fullscreen and back: 1100 x 800 as it was"
close_window

# Scanlines at three rows a row: picture rows 177 and 179 dark (60 %: 80) around 178 (bright:
# AA to D5). Once on the CPU, once through SDL's renderer, which lays its dark rows over the
# picture and may round by one.
show scanlines 0 --scaling integer --scanlines -- \
  480,236=000000 480,237=008080 480,238=00D5D5 480,239=008080 480,240=000000
close_window
export SDL_RENDER_DRIVER=software
show scanlines-renderer 2 --scaling integer --scanlines --stats -- \
  480,236=000000 480,237=008080 480,238=00D5D5 480,239=008080 480,240=000000
close_window
unset SDL_RENDER_DRIVER
grep -q 'renderer software' vexar.stderr || fail "SDL's renderer was not used"

log "passed"
