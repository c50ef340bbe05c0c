# Shared by the window tests: sourced, not run. Each test is  NAME.sh VEXAR_BINARY OUTDIR  and
# runs itself again inside xvfb-run, in a fresh OUTDIR: a 1280 x 1024 screen, or the size a test
# sets in window_test_screen (WIDTHxHEIGHTx24) before window_test_start.

window_test_start() {  # "$0" "$@"
  script=$1
  binary=$(realpath "$2")
  out=$3
  here=$(cd "$(dirname "$script")" && pwd)
  name=$(basename "$script" .sh)
  if [ "${VEXAR_INSIDE_XVFB:-}" != 1 ]; then
    for tool in xvfb-run xdotool sox python3; do
      command -v "$tool" >/dev/null || {
        echo "$name: $tool is missing (./test installs it)"
        exit 1
      }
    done
    rm -rf "$out"
    mkdir -p "$out"
    out=$(realpath "$out")
    # -fbdir: Xvfb keeps its screen in a file, so what the window shows can be read back.
    # VEXAR_XVFB_SERVER gives the display a number of its own (ctest gives each window test
    # one), so that tests run side by side never race for the same free number; a number taken
    # by something else (another checkout's tests) gives way to the next free one (-n, then -a:
    # xvfb-run looks for a free one from there, and tries the next if Xvfb cannot start).
    local display=(-a)
    [ -n "${VEXAR_XVFB_SERVER:-}" ] && display=(-n "$VEXAR_XVFB_SERVER" -a)
    # -noreset: Xvfb otherwise resets when its last client goes, and a game started in that
    # moment (a test that runs the game again and again) finds no display.
    VEXAR_INSIDE_XVFB=1 exec xvfb-run "${display[@]}" \
      -s "-screen 0 ${window_test_screen:-1280x1024x24} -fbdir $out -noreset" \
      "$script" "$binary" "$out"
  fi
  cd "$out"
  # The player's own settings, saves and pictures are never touched: folders of the test's own,
  # the pictures (F12) in $out/pictures/VEXAR.
  export XDG_CONFIG_HOME=$out/config XDG_DATA_HOME=$out/data
  mkdir -p "$XDG_CONFIG_HOME/vexar"
  printf 'XDG_PICTURES_DIR="%s/pictures"\n' "$out" >"$XDG_CONFIG_HOME/user-dirs.dirs"
  # A player who has started the game before: a settings file of its version line alone (the
  # first start's hint is first_start.sh's).
  settings=$XDG_CONFIG_HOME/vexar/vexar.toml  # the settings file, for the tests that write it
  echo 'version = 1' >"$settings"
  # X11 and SDL keep allocations until exit on purpose: leak reports would only be noise.
  export ASAN_OPTIONS=detect_leaks=0
}

log() { echo "$name: $*"; }
# To stderr as well as the log, so that a failure inside $(...) is seen too.
fail() {
  {
    log "FAILED: $*"
    for file in vexar*.stdout vexar*.stderr; do
      [ -f "$file" ] && { log "--- $file"; grep -v '^CRITICAL' "$file" || true; }
    done
  } >&2
  exit 1
}

# --- Waiting for the game: every wait has a deadline and says what did not happen ---

# Runs CONDITION... every 50 ms until it succeeds; fails with "WHAT (within S s)" after S seconds.
wait_until() {  # S WHAT CONDITION...
  local deadline=$((SECONDS + $1)) within=$1 what=$2
  shift 2
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what (within $within s)"
    sleep 0.05
  done
}
# Whether FILE has at least N lines matching the extended regular expression PATTERN.
has_lines() {  # N FILE PATTERN
  [ "$(grep -cE "$3" "$2" 2>/dev/null || true)" -ge "$1" ]
}
# The number of keys a recording holds so far: while the run goes on it is written, key by key,
# to FILE.part.
keys_in() { cat "$1.part" "$1" 2>/dev/null | grep -c '^key ' || true; }
has_keys() { [ "$(keys_in "$2")" -ge "$1" ]; }  # N FILE
# Waits until the game has taken the N-th key of the run recorded in FILE.
wait_for_keys() {  # FILE N
  wait_until 30 "the game did not take key $2 of the run" has_keys "$2" "$1"
}
title() { xdotool getwindowname "$window"; }
title_has() { case $(title) in *"$1"*) return 0 ;; esac; return 1; }

# Starts the game in the window, its output in vexar.stdout / vexar.stderr; sets pid and window.
start_window() {  # ARGS...
  # Under load the virtual display may not take connections yet when xvfb-run starts the test:
  # the game would find no display.
  wait_until 20 "the virtual display $DISPLAY takes no connections" display_up
  "$binary" "$@" >vexar.stdout 2>vexar.stderr &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  window=""
  wait_until 60 "no window" find_window
  wait_until 10 "the game's window did not settle" window_settled
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
display_up() { xdotool getdisplaygeometry >/dev/null 2>&1; }
# The window found is still the game's newest and answers (SDL makes the window anew for some
# renderers, just after it first made it).
window_settled() {
  local before=$window
  sleep 0.05  # a look every 50 ms, as wait_until's
  find_window && [ "$window" = "$before" ] && xdotool getwindowgeometry "$window" >/dev/null 2>&1
}
# Sets window once the game's window is there (xdotool's own --sync looks only twice a second).
find_window() {
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened"
  # This game's window, its newest: the one before (a test that runs the game again and again)
  # may still be closing, and SDL makes the window anew for some renderers.
  window=$(xdotool search --pid "$pid" --name '^VEXAR' 2>/dev/null | tail -n 1) || true
  [ -n "$window" ]
}

press() { xdotool key --clearmodifiers "$@"; }
# A key held down for S seconds: how long the player holds it is part of what is tested.
hold_key() {  # KEY S
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# F12, and the path the game printed for it. F12 is the port's: it is never recorded and changes
# nothing in the game. The count of screenshots so far is read before the key is pressed:
# callers run this in $(...), where a count kept in a variable would be lost, and the last path
# printed would then be taken for the new one before the game had written it.
screenshot() {
  local before path
  before=$(grep -c '^screenshot: ' vexar.stdout || true)
  press F12
  wait_until 20 "F12 wrote no screenshot" has_lines $((before + 1)) vexar.stdout '^screenshot: '
  path=$(grep '^screenshot: ' vexar.stdout | sed -n "$((before + 1))p" | cut -d' ' -f2-)
  [ -f "$path" ] || fail "F12 wrote no screenshot"
  echo "$path"
}
# Takes screenshots until TEST... SHOT holds, for up to S seconds; prints the one that did.
wait_for_screenshot() {  # S WHAT TEST...
  local deadline=$((SECONDS + $1)) within=$1 what=$2 shot
  shift 2
  while :; do
    shot=$(screenshot)
    "$@" "$shot" && { echo "$shot"; return; }
    [ $SECONDS -lt $deadline ] || fail "$what (within $within s; the last screenshot: $shot)"
  done
}
pixel() { python3 "$here/png_pixels.py" "$@"; }  # SHOT X,Y ...
digest() { python3 "$here/png_pixels.py" "$1" --digest ${2:+"$2"}; }  # SHOT [X0,Y0,X1,Y1]
# Screenshot tests for wait_for_screenshot: its digest is (not) DIGEST.
digest_is() { [ "$(digest "$2")" = "$1" ]; }  # DIGEST SHOT
digest_is_not() { [ "$(digest "$2")" != "$1" ]; }  # DIGEST SHOT

# --- What the window shows, read from the X server's screen without a key ---

# The window's rectangle on the screen: LEFT,TOP,WIDTH,HEIGHT. A window gone (SDL made it anew
# for its renderer) is looked up again.
window_rect() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN WINDOW geometry
  geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || {
    find_window || true
    geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || true
  }
  eval "$geometry"
  echo "$X,$Y,$WIDTH,$HEIGHT"
}
# window_watch.py on the window: ARGS are its options and conditions.
watch_window() { python3 "$here/window_watch.py" "$out/Xvfb_screen0" "$(window_rect)" "$@"; }
# Waits until the window shows every CONDITION (see window_watch.py), for up to S seconds.
wait_window() {  # S WHAT CONDITION...
  local within=$1 what=$2 seen
  shift 2
  seen=$(watch_window --within "$within" "$@") || fail "$what (within $within s: $seen)"
}
# The colour (RRGGBB) the display shows at X,Y inside the window.
window_pixel() {  # X Y
  local rect
  rect=$(window_rect)
  python3 "$here/xwd_pixel.py" "$out/Xvfb_screen0" "$(($1 + ${rect%%,*})),$(($2 + $(echo "$rect" | cut -d, -f2)))"
}
# Where the 960 x 720 window shows picture pixel X,Y: three columns and 3.6 rows a pixel; the
# column and row in the middle of the pixel's, which sharp scaling leaves unblended.
at() { echo "$((3 * $1 + 1)),$(((36 * $2 + 18) / 10))"; }  # X Y

# The options menu underlines its title in magenta at y 64 (x 112-272), where the credits screen
# is black, and draws its walkers' floor at y 196, where the play area's is white (a wipe's
# magenta line is at one of them at a time).
is_menu() { [ "$(pixel "$1" 200,64 200,196 | tr '\n' ' ')" = "2 2 " ]; }

# The credits screen shows its prompt once the title tune has played ("Hit <--/ for Game
# Options...", the triangle and the dash in magenta on row 24: picture y 187 at x 83 and 90),
# and only then takes Enter. The options menu is whole once its walkers' floor is drawn (magenta
# at y 196, its last line), under the title's magenta underline (y 64). In the game's colours.
credits_prompt=("$(at 83 187)=AA00AA" "$(at 90 187)=AA00AA")
menu_shown=("$(at 200 64)=AA00AA" "$(at 200 196)=AA00AA")
wait_for_prompt() { wait_window 90 "the credits' prompt did not appear" "${credits_prompt[@]}"; }
wait_for_menu_shown() { wait_window 30 "the options menu did not appear" "${menu_shown[@]}"; }

# The credits screen, its prompt, Enter, the options menu. Prints the menu's screenshot.
wait_for_menu() {
  local shot
  wait_for_prompt
  press Return
  wait_for_menu_shown
  shot=$(screenshot)
  is_menu "$shot" || fail "the screenshot of the menu is not the menu ($shot)"
  echo "$shot"
}

# The POWER meter (x 5-45) as the game's clock: it fills at the start of play, its top stripe
# (y 140) last, and standing drains it a stripe (2 rows lower, magenta) every 25 frames, about
# a second. After the top stripe shows cyan, the game reads its keys; a key before that is
# lost to the fill.
wait_for_play() {
  wait_window 30 "play did not begin (the POWER meter did not fill)" "$(at 30 140)=00AAAA"
}
# After wait_for_play: the hero has stood for STRIPES seconds or so (STRIPES stripes drained).
wait_for_drained() {  # STRIPES
  wait_window 30 "the POWER meter did not drain $1 stripes" "$(at 30 $((138 + 2 * $1)))=AA00AA"
}

# --- The game's clock against the wall's, while the game stands still ---

# TOTAL plus the wall time since FROM (as `date +%s.%N` gives it), in seconds: a time the game
# stood still, added up.
plus_since() {  # TOTAL FROM
  python3 -c "import sys; print(float(sys.argv[1]) + float(sys.argv[2]) - float(sys.argv[3]))" "$1" "$(date +%s.%N)" "$2"
}
# Fails with WHY unless the game's clock stood still for the STILL_S seconds (more than LEAST_S)
# that the wall time from BEFORE to AFTER held: the game time from the first q of RECORDING to
# the next is no more than the wall time less STILL_S, give or take half a second. STILL names
# the time it stood in the line printed.
clock_stood_still() {  # RECORDING BEFORE AFTER STILL_S LEAST_S STILL WHY
  local times
  times=$(awk '/^until time >=/ { t = $4 } /^key / { print t, $2 }' "$1" |
    awk '$2 == "q" { printf "%s ", $1 }')
  python3 - "$name" "$6" "$2" "$3" "$4" "$5" $times <<'PY' || fail "$7"
import sys
name, still = sys.argv[1:3]
before, after, still_s, least_s, first, second = (float(v) for v in sys.argv[3:9])
wall, game = after - before, second - first
print(f"{name}: {wall:.2f} s on the wall, {still} {still_s:.2f} s, {game:.2f} s of game time")
# The game ran only while it did not stand still.
assert still_s > least_s and game < wall - still_s + 0.5, (wall, still_s, game)
PY
}

# --- What a recording made in the window replays to ---

# Starts the game recording RECORDING, plays from the menu and takes a step left, away from
# sector 1's gap; returns once the game has taken the step (the run's third key, after ENTER
# and P).
record_a_step_left() {  # RECORDING
  start_window --record "$1"
  wait_for_menu >/dev/null
  press p  # Play
  wait_for_play
  press q
  wait_for_keys "$1" 3
}

# RECORDING replays headless (--verify) to the state its closing lines hold: the window's final
# state (score, sector, frame and the state hash).
replays_to_window_state() {  # RECORDING
  "$binary" --verify "$1" >verify.stdout 2>verify.stderr ||
    fail "the recording does not replay to the window's state: $(cat verify.stdout verify.stderr)"
}
# Replayed headless up to its first q (a step left), RECORDING has the hero walked right in
# sector 1 (from x 80 to 84-100); else fails with WHY. WALK names the walk in the line printed.
walked_right_before_q() {  # RECORDING WALK WHY
  awk '/^key q/ { exit } { print }' "$1" >walked.vxs
  echo 'dump walked.json' >>walked.vxs
  "$binary" --headless --script walked.vxs >/dev/null 2>headless.stderr ||
    fail "the recording does not replay headless: $(cat headless.stderr)"
  python3 - walked.json "$2" <<'PY' || fail "$3: $(cat walked.json)"
import json, sys
state = json.load(open(sys.argv[1]))
print(f"{sys.argv[2]}: scene {state['scene']}, heroX {state['heroX']} (from 80)")
assert state["scene"] == "sector1" and 84 <= state["heroX"] <= 100, state
PY
}

# Waits for the game to end by itself and checks its exit status.
wait_for_exit() {  # STATUS
  local status=0
  wait_until 60 "the program did not end" program_ended
  wait "$pid" || status=$?
  trap - EXIT
  [ "$status" = "$1" ] || fail "exit status $status, not $1"
}
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# After a run that woke the sound device from its rest in the quiet menu: --stats counts one
# rest, and the sound heard since the wake (SDL's disk driver file audio.raw) began whole.
rested_once_and_woke_in_time() {
  local heard clock
  grep -q ', 1 rests in the quiet menu)' vexar.stderr ||
    fail "--stats does not say the device rested once: $(grep 'vexar window' vexar.stderr)"
  # The device's pace, which the sound follows: "device clock -4.00 %" is 1.04.
  clock=$(sed -n 's/.*device clock \([-+0-9.]*\) %.*/\1/p' vexar.stderr)
  [ -n "$clock" ] || fail "--stats does not give the device's clock: $(grep 'vexar window' vexar.stderr)"
  heard=$(python3 "$here/tones_heard.py" audio.raw "$(python3 -c "print(1 - $clock / 100)")" 2>&1) ||
    fail "$heard"
  log "$heard"
}
