#!/usr/bin/env bash
# Soak runs: the Fast winning route lap after lap for a long stretch of game time, then the
# figures: memory, and in the window audio underruns and present gaps.
#
#   run-soak.sh headless VEXAR_BINARY OUTDIR [GAME_SECONDS]   default 3600 (an hour; seconds of wall time)
#   run-soak.sh window VEXAR_BINARY OUTDIR [GAME_SECONDS]     default 600 (ten real minutes, under Xvfb)
#
# Every lap must be won without a lost life (the script's checks); headless, the peak memory of
# the long run may exceed that of a one-lap run by at most 64 MB. The window run needs xvfb-run.
set -euo pipefail

mode=$1
binary=$(realpath "$2")
out=$3
here=$(cd "$(dirname "$0")" && pwd)

log() { echo "run-soak.sh: $*"; }
fail() {
  log "FAILED: $*"
  for f in "$out"/*.stderr; do [ -f "$f" ] && { log "--- $f"; head -20 "$f"; }; done
  exit 1
}

# Runs the binary with the given arguments from $out, prints its peak resident memory in kB.
peak_kb() {
  local name=$1
  shift
  python3 - "$out" "$name" "$@" <<'PY'
import resource, subprocess, sys
out, name, *cmd = sys.argv[1:]
with open(f"{out}/{name}.stdout", "w") as o, open(f"{out}/{name}.stderr", "w") as e:
    status = subprocess.run(cmd, cwd=out, stdout=o, stderr=e).returncode
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(status)
PY
}

case "$mode" in
  headless)
    seconds=${4:-3600}
    rm -rf "$out" && mkdir -p "$out" && out=$(realpath "$out")
    python3 "$here/soak_script.py" 60 >"$out/one-lap.vxs"
    python3 "$here/soak_script.py" "$seconds" >"$out/soak.vxs"
    one=$(peak_kb one-lap "$binary" --headless --script one-lap.vxs) || fail "the one-lap run failed"
    start=$SECONDS
    long=$(peak_kb soak "$binary" --headless --script soak.vxs --stats) || fail "the soak run failed"
    log "$(head -1 "$out/soak.vxs" | sed 's/^# //') in $((SECONDS - start)) s of wall time"
    sed 's/^/run-soak.sh:   /' "$out/soak.stdout"
    log "peak memory: ${long} kB after the soak, ${one} kB after one lap"
    [ $((long - one)) -le 65536 ] || fail "memory grew by $((long - one)) kB over the soak"
    ;;
  window)
    seconds=${4:-600}
    if [ "${VEXAR_INSIDE_XVFB:-}" != 1 ]; then
      command -v xvfb-run >/dev/null || { log "xvfb-run is missing (./test installs it)"; exit 1; }
      rm -rf "$out" && mkdir -p "$out" && out=$(realpath "$out")
      VEXAR_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" window "$binary" "$out" "$seconds"
    fi
    python3 "$here/soak_script.py" "$seconds" >"$out/soak.vxs"
    # X11 and SDL keep allocations until exit on purpose: leak reports would only be noise.
    export ASAN_OPTIONS=detect_leaks=0
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw"
    start=$SECONDS
    long=$(peak_kb window "$binary" --replay soak.vxs --stats) || fail "the window soak failed"
    log "$(head -1 "$out/soak.vxs" | sed 's/^# //') in the window, $((SECONDS - start)) s of wall time"
    sed 's/^/run-soak.sh:   /' "$out/window.stdout"
    log "peak memory: ${long} kB"
    rm -f "$out/audio.raw"
    ;;
  *)
    echo "usage: run-soak.sh headless|window VEXAR_BINARY OUTDIR [GAME_SECONDS]" >&2
    exit 2
    ;;
esac
