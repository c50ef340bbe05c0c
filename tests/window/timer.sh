#!/usr/bin/env bash
# The timer with its splits in the window: [play] timer on, a best run at Fast in splits.toml
# (its first split 0:21.00), and the Fast winning route replayed at four times real time: once
# the hero is through sector 1's exit chamber (20.48 s after Play), the corner shows the run's
# time and "Sector 1 0:20.48 -0:00.51", the difference in cyan: ahead of the best.
#
#   timer.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

mkdir -p "$XDG_CONFIG_HOME/vexar" "$XDG_DATA_HOME/vexar"
printf '[play]\ntimer = true\n' >"$XDG_CONFIG_HOME/vexar/vexar.toml"
cat >"$XDG_DATA_HOME/vexar/splits.toml" <<'TOML'
version = 1
[fast]
date = "2026-12-22T10:52:18Z"
capsule = "/nowhere/best-fast.vxs"
names = ["Sector 1", "Sector 2"]
splits_ns = [21000000000, 39000000000]
TOML

export SDL_AUDIODRIVER=dummy
start_window --replay "$here/../e2e/route_fast_win.vxs" --speed 4
# The second line of the corner (text row 2, picture y 8-15) ends at the picture's right edge:
# "-0:00.51" (the 0.52 s cut to hundredths) in x 256-319, its 5 at x 304-311, whose second
# row lights x 304.
wait_window 60 "the first split did not show" "$(at 304 9)=00AAAA"
python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$out/timer.png" $(window_rect | tr , ' ')
# "Sector 1" in white on the same line, from x 120: the S's second row lights x 120.
wait_window 5 "the split's name is not shown" "$(at 120 9)=AAAAAA"
kill "$pid"
log "passed: the split and its difference are shown (timer.png)"
