#!/usr/bin/env bash
# A quiet start: from a built tree ./play prints the game's lines only, so that its standard
# output is the game's (./play --show-settings is a settings file that parses); -h is --help;
# and without a sound card the player reads the game's one line, none of the sound library's.
#
#   quiet_start.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

root=$(cd "$here/../.." && pwd)
# The tests' own build: built already, so ./play only asks whether anything changed.
build=$(cd "$(dirname "$binary")/.." && pwd)

VEXAR_BUILD=$build "$root/play" --show-settings >play.stdout 2>play.stderr ||
  fail "./play --show-settings failed: $(cat play.stderr)"
[ ! -s play.stderr ] || fail "./play printed more than the game's lines: $(cat play.stderr)"
python3 -c 'import sys, tomllib; tomllib.load(open(sys.argv[1], "rb"))' play.stdout ||
  fail "./play --show-settings is not a settings file: $(head -n 3 play.stdout)"
"$binary" --config play.stdout --show-settings >again.stdout 2>again.stderr
[ ! -s again.stderr ] || fail "the game refuses its own --show-settings: $(cat again.stderr)"
log "./play --show-settings: $(wc -l <play.stdout) lines of TOML, nothing else"

VEXAR_BUILD=$build "$root/play" -h >help.stdout 2>help.stderr || fail "./play -h failed"
cmp -s help.stdout <("$binary" --help) || fail "-h is not --help: $(head -n 2 help.stdout)"
grep -q 'F1 opens the port menu' <(head -n 4 help.stdout) ||
  fail "--help's first lines do not say F1 opens the port menu"

# No sound card (ALSA asked for one that does not exist): one line, the game's.
SDL_AUDIODRIVER=alsa ALSA_CARD=vexar-no-such-card start_window
wait_until 30 "no word on the missing sound device" grep -q 'no audio device' vexar.stderr
kill -TERM "$pid"
wait_for_exit 0
[ "$(wc -l <vexar.stderr)" = 1 ] || fail "more than the game's one line: $(cat vexar.stderr)"
log "no sound card: $(cat vexar.stderr)"
log "passed"
