#!/usr/bin/env bash
# Without a display the window cannot open: one clear line and exit status 1, not a game running
# in an invisible window (SDL would fall back to its offscreen driver). The line is the game's
# alone: without XDG_RUNTIME_DIR no library prints one of its own before it.
#
#   no_display.sh VEXAR_BINARY OUTDIR
set -uo pipefail

binary=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

export ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR timeout 60 "$binary" \
  >"$out/vexar.stdout" 2>"$out/vexar.stderr"
status=$?
cat "$out/vexar.stderr"
[ "$status" = 1 ] || { echo "no_display.sh: FAILED: exit status $status, not 1"; exit 1; }
lines=$(wc -l <"$out/vexar.stderr")
[ "$lines" = 1 ] || { echo "no_display.sh: FAILED: $lines lines, not the game's one"; exit 1; }
grep -q '^vexar: cannot open a window' "$out/vexar.stderr" ||
  { echo "no_display.sh: FAILED: no 'cannot open a window' line"; exit 1; }
echo "no_display.sh: passed"
