#!/usr/bin/env bash
# Debian's RetroArch starts the core with no content under a virtual display, plays 531 frames
# and saves the core's own picture of the last one: the credits screen, as the headless golden
# has it. Twice: as it comes, and with rewind and two frames of run-ahead (a state saved and
# restored every frame, which RetroArch allows only for a core whose info file says its states
# are deterministic). RetroArch's log holds no fault of the core's and no refusal of its states.
#   retroarch.sh CORE GOLDEN OUTDIR
set -euo pipefail
core=$1 golden=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/retroarch.bash"
rm -rf "$out" && mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
# ./test installs RetroArch (tools/packages.sh); a build without it (the Debian package's) skips.
command -v retroarch >/dev/null || { echo "SKIP: retroarch is not installed"; exit 77; }

# A core built with AddressSanitizer wants its runtime loaded first; RetroArch's own leaks are
# not the core's.
preload=
asan=$(ldd "$core" | awk '/libasan/ { print $3 }')
[ -n "$asan" ] && preload="LD_PRELOAD=$asan ASAN_OPTIONS=detect_leaks=0"

# play NAME [SETTING...]: RetroArch on the core (retroarch.bash's settings, then SETTINGs), its
# picture of the last frame compared with the golden.
play() {
  local name=$1 dir=$out/$1
  shift
  mkdir -p "$dir/home"
  retroarch_settings "$core" "$@" >"$dir/retroarch.cfg"
  in_virtual_display "$dir/home" "${VEXAR_XVFB_SERVER:-180}" 120 \
    env $preload retroarch -L "$core" --appendconfig="$dir/retroarch.cfg" --verbose \
    --max-frames=531 --max-frames-ss --max-frames-ss-path="$dir/credits.png" \
    >"$dir/retroarch.log" 2>&1 || { tail -30 "$dir/retroarch.log" >&2; fail "$name: retroarch failed"; }
  [ -f "$dir/credits.png" ] || { tail -30 "$dir/retroarch.log" >&2; fail "$name: no screenshot"; }
  "$here/same_picture.py" "$dir/credits.png" "$golden" ||
    fail "$name: RetroArch's picture is not the credits screen"
  if grep -E '\[VEXAR\]|unavailable because this core|does not support save states' \
    "$dir/retroarch.log" >&2; then
    fail "$name: the core logged a fault, or RetroArch refused its states"
  fi
  echo "$name: RetroArch showed the credits screen"
}

play plain
play run-ahead 'rewind_enable = "true"' 'run_ahead_enabled = "true"' 'run_ahead_frames = "2"' \
  'run_ahead_secondary_instance = "false"'
