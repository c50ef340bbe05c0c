#!/usr/bin/env bash
# The real window under a virtual display: the credits screen, Enter, the options menu, a cursor
# key, Pause, ESC; F12 screenshots show what the game drew, and SDL's disk audio driver keeps
# what it played.
#
#   menu.sh VEXAR_BINARY OUTDIR
#
# Needs xvfb-run, xdotool, sox and python3 (./test installs them). Runs itself again inside
# xvfb-run.
set -euo pipefail

binary=$(realpath "$1")
out=$2
here=$(cd "$(dirname "$0")" && pwd)

if [ "${VEXAR_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xdotool sox python3; do
    command -v "$tool" >/dev/null || { echo "menu.sh: $tool is missing (./test installs it)"; exit 1; }
  done
  rm -rf "$out"
  mkdir -p "$out"
  out=$(realpath "$out")
  VEXAR_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$binary" "$out"
fi

cd "$out"
log() { echo "menu.sh: $*"; }
fail() {
  log "FAILED: $*"
  log "--- vexar stdout"; cat vexar.stdout || true
  log "--- vexar stderr"; cat vexar.stderr || true
  exit 1
}

# X11 and SDL keep allocations until exit on purpose: leak reports would only be noise.
export ASAN_OPTIONS=detect_leaks=0
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw"
"$binary" --stats >vexar.stdout 2>vexar.stderr &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 60 xdotool search --sync --name '^VEXAR' | head -n 1) || fail "no window within 60 s"
[ -n "$window" ] || fail "no window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
log "window $window"

press() { xdotool key --clearmodifiers "$@"; }

# F12 and the path the game prints for it.
shots=0
screenshot() {
  press F12
  local deadline=$((SECONDS + 20)) path=""
  while [ $SECONDS -lt $deadline ]; do
    local count
    count=$(grep -c '^screenshot: ' vexar.stdout || true)
    if [ "$count" -gt "$shots" ]; then
      shots=$count
      path=$(grep '^screenshot: ' vexar.stdout | tail -n 1 | cut -d' ' -f2-)
      break
    fi
    sleep 0.2
  done
  [ -n "$path" ] && [ -f "$path" ] || fail "F12 wrote no screenshot"
  echo "$path"
}
pixel() { python3 "$here/png_pixels.py" "$1" "$2"; }
digest() { python3 "$here/png_pixels.py" "$1" --digest; }

# The options menu underlines its title in magenta at y 64 (x 112-272); the credits screen is
# black there. Its pointer is the triangle in column 13: its left edge at x 96, on row 12 (Sound
# Effects, y 88-95) or row 13 (Speed, y 96-103).
is_menu() { [ "$(pixel "$1" 200,64)" = 2 ]; }

# The credits screen takes Enter once its title tune is over (about 10 s; slower machines
# longer): keep pressing it until the menu shows.
menu=""
deadline=$((SECONDS + 90))
while [ $SECONDS -lt $deadline ]; do
  press Return
  sleep 1
  shot=$(screenshot)
  if is_menu "$shot"; then menu=$shot; break; fi
done
[ -n "$menu" ] || fail "the menu did not appear within 90 s"
log "menu: $menu"
[ "$(pixel "$menu" 96,91)" != 0 ] || fail "the pointer is not on Sound Effects at first"

press Down
sleep 1
moved=$(screenshot)
[ "$(pixel "$moved" 96,91)" = 0 ] && [ "$(pixel "$moved" 96,99)" != 0 ] ||
  fail "cursor down did not move the pointer to Speed ($moved)"
[ "$(digest "$menu")" != "$(digest "$moved")" ] || fail "the menu did not change"

# Pause freezes the game: the animation stands still until Pause again.
press Pause
sleep 1
frozen1=$(screenshot)
sleep 1.5
frozen2=$(screenshot)
[ "$(digest "$frozen1")" = "$(digest "$frozen2")" ] || fail "the menu moved while paused"
press Pause
sleep 1.5
going=$(screenshot)
[ "$(digest "$going")" != "$(digest "$frozen2")" ] || fail "the menu stayed frozen after Pause"

# ESC in the menu ends the program by itself.
press Escape
status=0
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "ESC in the menu did not end the program"
wait "$pid" || status=$?
trap - EXIT
[ "$status" = 0 ] || fail "exit status $status"
grep -q 'frames presented' vexar.stdout || fail "no --stats at exit"

# The title tune was heard: the disk driver's file holds 32-bit float samples at 48 kHz.
[ -s audio.raw ] || fail "no audio written"
peak=$(sox -t raw -r 48000 -e floating-point -b 32 -c 1 audio.raw -n stat 2>&1 |
  awk '/^Maximum amplitude/ {print $3}')
log "audio: $(stat -c %s audio.raw) bytes, peak $peak"
awk -v peak="$peak" 'BEGIN { exit !(peak > 0.05) }' || fail "the audio is silent (peak $peak)"

log "--- vexar stdout"; cat vexar.stdout
log "--- vexar stderr"; grep -v '^CRITICAL' vexar.stderr || true
log "passed"
