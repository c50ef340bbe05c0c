#!/usr/bin/env bash
# The ghost in the window: the Fast winning route recorded headless is the ghost (--ghost) of a
# run whose hero stands still at the start of sector 1: the window shows the ghost's hero,
# dithered on the overlay, walking the route beside the live hero, where the game's own picture
# (F12, and the headless run's screenshot) shows only the live one; Pause holds both.
#
#   ghost.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

"$binary" --headless --script "$here/../e2e/route_fast_win.vxs" --record ghost.vxs \
  >/dev/null 2>headless.stderr || fail "no capsule headless: $(cat headless.stderr)"
# The live run: into play at Fast, as the route goes, and no key after P.
printf '%s\n' 'key ENTER' 'until scene = menu within 120' 'wait 1' 'key S' 'wait 0.5' 'key p' \
  'wait 60' >stand.vxs
{ cat stand.vxs | head -6; echo 'until scene = sector1 within 10'; echo 'wait 3';
  echo 'screenshot standing.png'; } >standing.vxs
"$binary" --headless --script standing.vxs >/dev/null 2>>headless.stderr ||
  fail "no picture of the standing hero headless: $(cat headless.stderr)"

export SDL_AUDIODRIVER=dummy
start_window --replay "$out/stand.vxs" --ghost "$out/ghost.vxs"
wait_for_play
# Sector 1's bottom floor (y 176-191), right of the live hero (x 80-86) and left of the room's
# bug: only the ghost can differ there from the standing picture.
seen=$(python3 "$here/overlay_pixels.py" "$out/Xvfb_screen0" "$(window_rect)" standing.png \
  88,176,200,191 --within 30 --least 8) || fail "no ghost beside the hero ($seen pixels)"
log "the ghost: $seen pixels beside the hero"
press Pause
wait_until 10 "Pause did not hold the game" title_has paused
python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$out/ghost.png" $(window_rect | tr , ' ')
held=$(python3 "$here/overlay_pixels.py" "$out/Xvfb_screen0" "$(window_rect)" standing.png \
  88,176,200,191)
[ "$held" -ge 8 ] || fail "the window shows no ghost over the paused picture ($held pixels)"
# The game's own picture (F12) holds no ghost: there the floor is as the standing run's.
shot=$(screenshot)
python3 - "$here" "$shot" standing.png <<'PY' || fail "the ghost is in the game's own picture ($shot)"
import sys
sys.path.insert(0, sys.argv[1])
import png_pixels
shot, standing = (png_pixels.read_indices(p)[2] for p in sys.argv[2:4])
sys.exit(any(shot[y][x] != standing[y][x] for y in range(176, 192) for x in range(88, 201)))
PY
kill "$pid"
log "passed: the ghost beside the hero (ghost.png: $held pixels), not in the game's picture"
