#!/usr/bin/env bash
# Soak runs: the Fast winning route lap after lap for a long stretch of game time, then the
# figures: memory, and in the window audio underruns and present gaps.
#
#   run-soak.sh headless VEXAR_BINARY OUTDIR [GAME_SECONDS]   default 3600 (an hour; seconds of wall time)
#   run-soak.sh window VEXAR_BINARY OUTDIR [GAME_SECONDS]     default 1800 (half an hour, under Xvfb)
#
# Every lap must be won without a lost life (the script's checks), with random keys the game
# ignores typed between the route's. Memory must stay flat: headless, the peak of the whole run
# within 1 MB of the peak of its first ten minutes; in the window, the resident memory of the
# last ten minutes within 1 MB of the first ten (sampled every 5 s), no audio underrun, no
# internal error. The window run needs xvfb-run.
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
    # The same laps with random keys between the route's, first for ten minutes, then for the
    # whole stretch: the peak of the whole run may pass that of its first ten minutes by 1 MB at
    # most, so the last minutes are within 1 MB of the first.
    python3 "$here/soak_script.py" 600 7 >"$out/first-ten.vxs"
    python3 "$here/soak_script.py" "$seconds" 7 >"$out/soak.vxs"
    # AddressSanitizer holds freed memory back for a while (its quarantine): without it a
    # sanitizer build's memory is the program's.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0
    first=$(peak_kb first-ten "$binary" --headless --script first-ten.vxs) ||
      fail "the ten-minute run failed"
    start=$SECONDS
    long=$(peak_kb soak "$binary" --headless --script soak.vxs --stats) || fail "the soak run failed"
    log "$(head -1 "$out/soak.vxs" | sed 's/^# //') in $((SECONDS - start)) s of wall time"
    sed 's/^/run-soak.sh:   /' "$out/soak.stdout"
    log "peak memory: ${first} kB over the first ten minutes, ${long} kB over the whole run"
    [ $((long - first)) -le 1024 ] || fail "memory grew by $((long - first)) kB after the first ten minutes"
    ;;
  window)
    seconds=${4:-1800}
    if [ "${VEXAR_INSIDE_XVFB:-}" != 1 ]; then
      command -v xvfb-run >/dev/null || { log "xvfb-run is missing (./test installs it)"; exit 1; }
      rm -rf "$out" && mkdir -p "$out" && out=$(realpath "$out")
      VEXAR_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" window "$binary" "$out" "$seconds"
    fi
    python3 "$here/soak_script.py" "$seconds" 7 >"$out/soak.vxs"
    # X11 and SDL keep allocations until exit on purpose: leak reports would only be noise.
    export ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0
    # The disk driver plays at the device's pace into nothing.
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
    start=$SECONDS
    python3 - "$out" "$binary" <<'PY' || fail "the window soak failed"
import subprocess, sys, time
out, binary = sys.argv[1:]
with open(f"{out}/window.stdout", "w") as o, open(f"{out}/window.stderr", "w") as e, \
        open(f"{out}/rss.csv", "w") as samples:
    game = subprocess.Popen([binary, "--replay", "soak.vxs", "--stats"], cwd=out, stdout=o,
                            stderr=e)
    began = time.monotonic()
    samples.write("wall_s,rss_kb\n")
    while game.poll() is None:
        try:
            with open(f"/proc/{game.pid}/status") as status:
                rss = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))
            samples.write(f"{time.monotonic() - began:.1f},{rss}\n")
            samples.flush()
        except (OSError, StopIteration):
            pass
        try:
            game.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
sys.exit(game.returncode)
PY
    log "$(head -1 "$out/soak.vxs" | sed 's/^# //') in the window, $((SECONDS - start)) s of wall time"
    sed 's/^/run-soak.sh:   /' "$out/window.stdout"
    # The first and last ten minutes (the first and last sixth of a shorter run), after the
    # first half minute, while the window and the sound device settle.
    read -r first last <<<"$(python3 - "$out/rss.csv" <<'PY'
import csv, sys
rows = [(float(r["wall_s"]), int(r["rss_kb"])) for r in csv.DictReader(open(sys.argv[1]))]
rows = [r for r in rows if r[0] >= 30] or rows
end = rows[-1][0]
span = min(600.0, (end - rows[0][0]) / 6)
first = max(kb for t, kb in rows if t <= rows[0][0] + span)
last = max(kb for t, kb in rows if t >= end - span)
print(first, last)
PY
)"
    log "resident memory: at most ${first} kB in the first ten minutes, ${last} kB in the last ten"
    [ $((last - first)) -le 1024 ] || fail "memory grew by $((last - first)) kB in the window"
    underruns=$(sed -n 's/^audio underruns: *//p' "$out/window.stdout")
    [ "$underruns" = 0 ] || fail "$underruns audio underruns"
    grep -q "internal error" "$out/window.stderr" && fail "an internal error: $(grep "internal error" "$out/window.stderr")"
    ;;
  *)
    echo "usage: run-soak.sh headless|window VEXAR_BINARY OUTDIR [GAME_SECONDS]" >&2
    exit 2
    ;;
esac
