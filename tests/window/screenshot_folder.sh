#!/usr/bin/env bash
# F12 with a pictures folder a player named oddly in [paths] screenshots. A terminal's escape and
# a line break in the folder's name: the picture goes into that folder, and the path printed
# (and shown over the picture) has them written out (\x1b, \n), on one line. A NUL in the name:
# the setting is refused with the file's line, and F12 writes into the pictures folder, with no
# stray folder made from the part before the NUL.
#
#   screenshot_folder.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
stop_game() {
  kill "$pid"
  wait "$pid" || true
  trap - EXIT
}

printf 'version = 1\n[paths]\nscreenshots = "%s/shots\\u001b[2J\\nx"\n' "$out" >"$settings"
start_window
press F12  # the path printed is written out, not one screenshot() can open
wait_until 20 "F12 printed no path" has_lines 1 vexar.stdout '^screenshot: '
stop_game
odd=$'shots\e[2J\nx'
line=$(grep '^screenshot: ' vexar.stdout) || fail "F12 printed no path"
case $line in
  "screenshot: $out/shots\\x1b[2J\\nx/vexar-"*.png) ;;
  *) fail "the path was printed as '$line'" ;;
esac
[ "$(grep -c '' vexar.stdout)" = 1 ] || fail "the path took more than one line: $(cat -v vexar.stdout)"
grep -q $'\e' vexar.stdout && fail "the terminal got the escape itself"
pictures=("$out/$odd"/vexar-*.png)
[ -f "${pictures[0]}" ] || fail "no picture in the folder named: $(ls -b "$out")"
log "F12 into '$(printf %q "$out/$odd")': printed $line"

printf 'version = 1\n[paths]\nscreenshots = "%s/cut\\u0000/etc"\n' "$out" >"$settings"
start_window
shot=$(screenshot)
stop_game
grep -q "vexar.toml:3: paths.screenshots = .* with no NUL in it" vexar.stderr ||
  fail "the NUL was not refused by its line: $(cat vexar.stderr)"
case $shot in "$out/pictures/VEXAR/vexar-"*.png) ;; *) fail "F12 wrote $shot" ;; esac
[ -e "$out/cut" ] && fail "a stray folder $out/cut was made"
log "a NUL refused by its line; F12 into $shot"
exit 0
