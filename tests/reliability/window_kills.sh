#!/usr/bin/env bash
# Recordings in the window survive how a game can end: SIGTERM, SIGINT and SIGHUP complete the
# capsule and exit with status 0; a window destroyed by another client ends the game like a
# close; a lost display (the X server killed) completes the capsule too, as does a lost sound
# device, after which the game plays on silent, and a screenshot that cannot be written; SIGKILL
# leaves every key
# in FILE.part, which replays and which --verify calls incomplete. Each complete capsule is
# replayed headless and verified to the same final state. Keys are sent with xdotool.
#
#   window_kills.sh VEXAR_BINARY OUTDIR      (needs Xvfb and xdotool; else skipped)
set -uo pipefail

binary=$(realpath "$1")
out=$2
failures=0

log() { echo "window_kills.sh: $*"; }
fail() {
  log "FAILED: $*"
  failures=$((failures + 1))
}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { log "$tool is missing (./test installs it): skipped"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out" && cd "$out" || exit 1
out=$(pwd)
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null ASAN_OPTIONS=detect_leaks=0
export XDG_CONFIG_HOME=$out/config XDG_DATA_HOME=$out/data

# Waits up to 20 s for a condition (a command) to hold.
wait_for() {
  for _ in $(seq 400); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# A display of our own, which a case may kill.
start_display() {
  rm -f "$out/display.number"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display.number" \
    >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  wait_for test -s "$out/display.number" || { log "Xvfb did not start"; exit 1; }
  export DISPLAY=:$(head -1 "$out/display.number")
}

# Starts a recording to NAME.vxs, presses Enter and P in its window, and waits until both keys
# are in NAME.vxs.part. Sets $game and $window.
play() {
  local name=$1
  rm -f "$name.vxs" "$name.vxs.part"
  set -m  # the game in a process group of its own, SIGINT not ignored as for a background job
  "$binary" --record "$name.vxs" >"$name.stdout" 2>"$name.stderr" &
  game=$!
  set +m
  window=$(timeout 20 xdotool search --sync --onlyvisible --name VEXAR | head -1)
  [ -n "$window" ] || { fail "$name: no window"; return 1; }
  # Enter leaves the credits once the tune allows; P starts a game in the menu.
  wait_for sh -c "xdotool key --window $window Return; grep -q '^key ENTER' $name.vxs.part" ||
    fail "$name: Enter never reached the recording"
  wait_for sh -c "xdotool key --window $window p; grep -q '^key p' $name.vxs.part" ||
    fail "$name: P never reached the recording"
}

# The game's exit status, once it has ended (up to 20 s).
ended_with() {
  local expected=$1 name=$2 status
  wait_for sh -c "! kill -0 $game 2>/dev/null" || { fail "$name: still running"; kill -9 "$game"; }
  wait "$game"
  status=$?
  [ "$status" = "$expected" ] || fail "$name: status $status, not $expected ($(tr '\n' ' ' <"$name.stderr"))"
}

# A complete capsule in NAME.vxs, nothing beside it, and a headless replay to the same state.
complete() {
  local name=$1
  [ -e "$name.vxs.part" ] && fail "$name: $name.vxs.part is left"
  grep -q '^expect hash = ' "$name.vxs" || { fail "$name: the capsule has no closing lines"; return; }
  "$binary" --verify "$name.vxs" >"$name.verify" 2>&1 || fail "$name: --verify: $(cat "$name.verify")"
}

start_display
for signal in TERM INT HUP; do
  play "$signal" || continue
  kill -"$signal" "$game"
  ended_with 0 "$signal"
  complete "$signal"
done

# Another client destroys the window: the game ends as if it were closed.
if play closed; then
  xdotool windowclose "$window"
  ended_with 0 closed
  complete closed
fi

# The sound device goes away (SDL's disk driver, writing to a full device, reports it lost at
# its first block): one message, and the game plays on silent to its recorded end.
if SDL_DISKAUDIOFILE=/dev/full play silent; then
  kill -TERM "$game"
  ended_with 0 silent
  complete silent
  [ "$(grep -c 'the sound device is gone; playing on without sound' silent.stderr)" = 1 ] ||
    fail "silent: not one message for the lost sound device: $(cat silent.stderr)"
fi

# F12 after the game's current folder was deleted, to a pictures folder that cannot be made (a
# file is in the way): a message, and the game plays on.
mkdir -p "$XDG_CONFIG_HOME" && : >"$out/blocker"
printf 'XDG_PICTURES_DIR="%s/blocker/Pictures"\n' "$out" >"$XDG_CONFIG_HOME/user-dirs.dirs"
mkdir -p "$out/gone" && cd "$out/gone"
if play "$out/f12"; then
  cd "$out" && rmdir "$out/gone"
  wait_for sh -c "xdotool key --window $window F12; grep -q 'cannot save a screenshot' f12.stderr" ||
    fail "f12: no message for the screenshot: $(cat f12.stderr)"
  kill -TERM "$game"
  ended_with 0 f12
  complete f12
fi
cd "$out"

# SIGKILL: no chance to finish; every key is in the part file, which still replays.
if play killed; then
  kill -KILL "$game"
  wait "$game" 2>/dev/null
  grep -q '^key p$' killed.vxs.part || fail "killed: the keys are not in killed.vxs.part"
  [ -e killed.vxs ] && fail "killed: killed.vxs was made"
  "$binary" --headless --script killed.vxs.part >killed.replay 2>&1 ||
    fail "killed: the part file does not replay: $(cat killed.replay)"
  "$binary" --verify killed.vxs.part >killed.verify 2>&1
  status=$?
  [ "$status" = 2 ] && grep -q 'incomplete capsule' killed.verify ||
    fail "killed: --verify gave $status: $(cat killed.verify)"
fi

# The display is lost: the X server is killed under the game.
if play lost; then
  kill -KILL "$xvfb"
  wait "$xvfb" 2>/dev/null
  wait_for sh -c "! kill -0 $game 2>/dev/null" || { fail "lost: still running"; kill -9 "$game"; }
  wait "$game" 2>/dev/null
  complete lost
fi
kill "$xvfb" 2>/dev/null

if [ "$failures" != 0 ]; then
  log "$failures case(s) failed"
  exit 1
fi
log "every recording was completed or kept, and replays"
