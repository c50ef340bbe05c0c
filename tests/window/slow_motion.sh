#!/usr/bin/env bash
# Slow motion in the window: with [play] speed_percent = 50 the title tune's tones last twice
# as long as the game plays them, at their own pitch (SDL's disk driver file holds what was
# heard), and "Speed 50%" shows in the corner over the picture; F6 steps on to 25 %.
#
#   slow_motion.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

mkdir -p "$XDG_CONFIG_HOME/vexar"
printf '[play]\nspeed_percent = 50\n' >"$XDG_CONFIG_HOME/vexar/vexar.toml"

# The tune as the game plays it: its first three tones, in game time.
printf 'wait 2\n' >tune.vxs
"$binary" --headless --script tune.vxs --tones tune.csv >/dev/null 2>headless.stderr ||
  fail "no tune headless: $(cat headless.stderr)"
expected=$(awk -F, 'NR > 1 && NR <= 4 { printf "%.1f:%.1f ", 2 * ($2 - $1) * 1000, $3 }' tune.csv)
log "at 50 % the first tones should last and sound: $expected"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw"
start_window --stats
# The first three tones end at 1.4 s of game time: 2.8 s of the host's at 50 %, later on a
# loaded machine. Until they are heard whole, the check fails.
heard_whole() { python3 "$here/tone_lengths.py" audio.raw $expected >heard.txt 2>&1; }
wait_until 60 "the tune was not heard slowed down (heard.txt says what was)" heard_whole
# "Speed 50%" in the bottom right corner of the picture: text row 25 (picture y 192-199),
# columns 32-40 (x 248-319), the glyphs in the game's white.
python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$out/window.png" $(window_rect | tr , ' ')
wait_window 10 "the speed is not shown" "$(at 249 192)=AAAAAA" "$(at 296 192)=AAAAAA"
press F6
# "25%" where "50%" was: the 2 leaves its first column dark, the 5 lights it.
wait_window 10 "F6 did not step on to 25 %" "$(at 249 192)=AAAAAA" "$(at 296 192)=000000"
log "$(cat heard.txt)"
grep -q '^speed_percent = 25$' "$XDG_CONFIG_HOME/vexar/vexar.toml" ||
  fail "F6 did not save the speed: $(cat "$XDG_CONFIG_HOME/vexar/vexar.toml")"
kill "$pid"
log "passed"
