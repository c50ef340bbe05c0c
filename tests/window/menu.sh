#!/usr/bin/env bash
# The real window under a virtual display: the credits screen, Enter, the options menu, a cursor
# key, Pause, ESC; F12 screenshots show what the game drew, and SDL's disk audio driver keeps
# what it played.
#
#   menu.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw"
start_window --stats
log "window $window"

menu=$(wait_for_menu)
log "menu: $menu"
# The pointer is the triangle in column 13: its left edge at x 96, on row 12 (Sound Effects,
# y 88-95) or row 13 (Speed, y 96-103).
[ "$(pixel "$menu" 96,91)" != 0 ] || fail "the pointer is not on Sound Effects at first"
# And the window shows it, scaled 3 x 3.6 into 960 x 720 with the exact palette: the magenta
# underline (source row 64: output rows 231-233), the white title text above it, black around.
shown=$(window_pixel 601 232)
[ "$shown" = AA00AA ] || fail "the window shows $shown, not the magenta underline"
[ "$(window_pixel 601 240)" = 000000 ] || fail "the window is not black below the underline"

pointer_on_speed() { [ "$(pixel "$1" 96,91)" = 0 ] && [ "$(pixel "$1" 96,99)" != 0 ]; }
press Down
moved=$(wait_for_screenshot 20 "cursor down did not move the pointer to Speed" pointer_on_speed)
[ "$(digest "$menu")" != "$(digest "$moved")" ] || fail "the menu did not change"

# Pause freezes the game: the animation stands still until Pause again. The window says it is
# paused (its title, and "Paused" over the picture: the box's cyan frame at x 124).
press Pause
wait_until 20 "Pause did not pause (the title does not say so)" title_has "paused: press Pause"
wait_window 20 "no Paused box over the picture" "$(at 124 100)=00AAAA"
frozen1=$(screenshot)
sleep 1  # measured: playing, the walkers would have moved some 25 steps meanwhile
frozen2=$(screenshot)
[ "$(digest "$frozen1")" = "$(digest "$frozen2")" ] || fail "the menu moved while paused"
press Pause
going=$(wait_for_screenshot 20 "the menu stayed frozen after Pause" digest_is_not "$(digest "$frozen2")")

# ESC in the menu ends the program by itself.
press Escape
wait_for_exit 0
grep -q 'frames presented' vexar.stdout || fail "no --stats at exit"

# The title tune was heard: the disk driver's file holds 32-bit float samples at 48 kHz.
[ -s audio.raw ] || fail "no audio written"
peak=$(sox -t raw -r 48000 -e floating-point -b 32 -c 1 audio.raw -n stat 2>&1 |
  awk '/^Maximum amplitude/ {print $3}')
log "audio: $(stat -c %s audio.raw) bytes, peak $peak"
awk -v peak="$peak" 'BEGIN { exit !(peak > 0.05) }' || fail "the audio is silent (peak $peak)"

log "--- vexar.stdout"
cat vexar.stdout
log "--- vexar.stderr"
grep -v '^CRITICAL' vexar.stderr || true
log "passed"
