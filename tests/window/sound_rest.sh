#!/usr/bin/env bash
# The sound device rests in the quiet options menu: ten seconds of it without a sound or a key,
# and the audio thread is gone (a sleeping sound card would still wake the program for every
# block); a key wakes it before the game reads the key, and the sound that key starts (P: the
# sweep of the play's start, 26 tones of 5 ms) begins whole.
#
#   sound_rest.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw"
start_window --stats
wait_for_menu >/dev/null

# SDL's audio thread, SDLAudioP1, P2...: one for each time the device opened.
audio_thread() { grep -qs '^SDLAudio' /proc/"$pid"/task/*/comm; }
audio_resting() { ! audio_thread; }
wait_until 30 "the sound device did not rest in the quiet menu" audio_resting
log "the sound device rests"

# The disk driver starts its file afresh when the device opens again: what it holds from here is
# what was heard after the key. The sweep starts under two seconds after P; the game stays silent
# after it, in play and back in the menu.
press p
wait_until 5 "P did not wake the sound device" audio_thread
two_and_a_half_seconds=$((48000 * 4 * 5 / 2))
has_sound_for_a_while() { [ "$(stat -c %s audio.raw 2>/dev/null || echo 0)" -ge "$1" ]; }
wait_until 20 "the sound device played nothing after P" \
  has_sound_for_a_while "$two_and_a_half_seconds"
press Escape
wait_for_screenshot 20 "ESC in play did not lead back to the menu" is_menu >/dev/null
press Escape
wait_for_exit 0
rested_once_and_woke_in_time
log "passed"
