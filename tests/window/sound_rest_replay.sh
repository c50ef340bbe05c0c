#!/usr/bin/env bash
# The sound device rests in a replay too, where no key of the host wakes it: in the quiet
# options menu it rests, and the replayed P, waiting for the game to read it, wakes it in time
# for the sweep of the play's start (26 tones of 5 ms) to begin whole.
#
#   sound_rest_replay.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

cat >replay.vxs <<'VXS'
key ENTER
until scene = menu within 60
wait 12
key p
until scene = sector1 within 10
wait 3
key ESC
until scene = menu within 10
key ESC
VXS
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw"
start_window --replay replay.vxs --stats
wait_for_exit 0
rested_once_and_woke_in_time
log "passed"
