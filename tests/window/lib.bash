# Shared by the window tests: sourced, not run. Each test is  NAME.sh VEXAR_BINARY OUTDIR  and
# runs itself again inside xvfb-run, in a fresh OUTDIR.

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
    VEXAR_INSIDE_XVFB=1 exec xvfb-run "${display[@]}" -s "-screen 0 1280x1024x24 -fbdir $out" \
      "$script" "$binary" "$out"
  fi
  cd "$out"
  # The player's own settings, saves and pictures are never touched: folders of the test's own,
  # the pictures (F12) in $out/pictures/VEXAR.
  export XDG_CONFIG_HOME=$out/config XDG_DATA_HOME=$out/data
  mkdir -p "$XDG_CONFIG_HOME"
  printf 'XDG_PICTURES_DIR="%s/pictures"\n' "$out" >"$XDG_CONFIG_HOME/user-dirs.dirs"
  # X11 and SDL keep allocations until exit on purpose: leak reports would only be noise.
  export ASAN_OPTIONS=detect_leaks=0
}

log() { echo "$name: $*"; }
fail() {
  log "FAILED: $*"
  for file in vexar*.stdout vexar*.stderr; do
    [ -f "$file" ] && { log "--- $file"; grep -v '^CRITICAL' "$file" || true; }
  done
  exit 1
}

# Starts the game in the window, its output in vexar.stdout / vexar.stderr; sets pid and window.
start_window() {  # ARGS...
  "$binary" "$@" >vexar.stdout 2>vexar.stderr &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  window=$(timeout 60 xdotool search --sync --name '^VEXAR' | head -n 1) ||
    fail "no window within 60 s"
  [ -n "$window" ] || fail "no window"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

press() { xdotool key --clearmodifiers "$@"; }

# F12, and the path the game printed for it. The count of screenshots so far is read before
# the key is pressed: callers run this in $(...), where a count kept in a variable would be lost,
# and the last path printed would then be taken for the new one before the game had written it.
screenshot() {
  local before count path="" deadline=$((SECONDS + 20))
  before=$(grep -c '^screenshot: ' vexar.stdout || true)
  press F12
  while [ $SECONDS -lt $deadline ]; do
    count=$(grep -c '^screenshot: ' vexar.stdout || true)
    if [ "$count" -gt "$before" ]; then
      path=$(grep '^screenshot: ' vexar.stdout | tail -n 1 | cut -d' ' -f2-)
      break
    fi
    sleep 0.1
  done
  [ -n "$path" ] && [ -f "$path" ] || fail "F12 wrote no screenshot"
  echo "$path"
}
pixel() { python3 "$here/png_pixels.py" "$1" "$2"; }
# The colour (RRGGBB) the display shows at X,Y inside the window.
window_pixel() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$window")"  # sets X, Y, WIDTH, HEIGHT
  x=$(($1 + X))
  y=$(($2 + Y))
  python3 "$here/xwd_pixel.py" "$out/Xvfb_screen0" "$x,$y"
}
digest() { python3 "$here/png_pixels.py" "$1" --digest; }

# The options menu underlines its title in magenta at y 64 (x 112-272); the credits screen is
# black there.
is_menu() { [ "$(pixel "$1" 200,64)" = 2 ]; }

# The credits screen takes Enter once its title tune is over (about 10 s; longer on a slow
# machine): press it until the menu shows. Prints the menu's screenshot.
wait_for_menu() {
  local deadline=$((SECONDS + 90)) shot
  sleep 8
  while [ $SECONDS -lt $deadline ]; do
    press Return
    sleep 1.5
    shot=$(screenshot)
    if is_menu "$shot"; then
      echo "$shot"
      return
    fi
  done
  fail "the menu did not appear within 90 s"
}

# Waits for the game to end by itself and checks its exit status.
wait_for_exit() {  # STATUS
  local status=0
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid" || status=$?
  trap - EXIT
  [ "$status" = "$1" ] || fail "exit status $status, not $1"
}
