#!/usr/bin/env bash
# The first start (no settings file yet) says that F1 opens the port menu: in the overlay for a
# few seconds, over the picture's bottom (never in the game's screen: F12 does not have it), and
# in the title while the credits play. The start makes the settings file, so the next start
# has no hint in the overlay. The window with the hint is kept as OUTDIR/first-start.png.
#
#   first_start.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=dummy
rm -f "$settings"

# The hint's box: its cyan frame's top at picture y 180 (x 100-211), black inside; the credits
# leave those rows black.
hint_shown=("$(at 150 180)=00AAAA" "$(at 150 182)=000000")
credits=("$(at 160 59)=00AAAA")

start_window
wait_window 20 "the first start shows no hint in the overlay" "${hint_shown[@]}"
python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$out/first-start.png" $(window_rect | tr , ' ')
title_has "F1: port menu" || fail "the title does not say F1 opens the port menu: $(title)"
shot=$(screenshot)
[ "$(pixel "$shot" 150,180)" = 0 ] || fail "the hint is in the game's screen ($shot)"
wait_window 20 "the hint did not go" "$(at 150 180)=000000"
[ -f "$settings" ] || fail "the first start made no settings file"
kill -TERM "$pid"
wait_for_exit 0
log "first start: the hint showed, and went; $settings: $(cat "$settings")"

# The next start: the title still says it while the credits play; the overlay does not.
start_window
wait_window 20 "the credits do not show" "${credits[@]}"
title_has "F1: port menu" || fail "the title does not say F1 opens the port menu: $(title)"
[ "$(window_pixel $(at 150 180 | tr , ' '))" = 000000 ] || fail "the hint shows at the next start"
kill -TERM "$pid"
wait_for_exit 0
log "passed"
