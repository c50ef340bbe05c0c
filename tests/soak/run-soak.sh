#!/usr/bin/env bash
# Soak runs: the Fast winning route lap after lap for a long stretch of game time, then the
# figures: memory, and in the window audio underruns and present gaps.
#
#   run-soak.sh headless VEXAR_BINARY OUTDIR [GAME_SECONDS]   default 3600 (an hour; seconds of wall time)
#   run-soak.sh window VEXAR_BINARY OUTDIR [GAME_SECONDS]     default 1800 (half an hour, under Xvfb)
#
# Every lap must be won without a lost life (the script's checks), with random keys the game
# ignores typed between the route's. Memory must stay flat: headless, the peak of the whole run
# within 1 MB of the peak of its first ten minutes; in the window (sampled every 5 s), once the
# rewind history has filled, the last ten minutes within 1 MB of the ten before; no audio
# underrun, no internal error. The window run needs xvfb-run.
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
      VEXAR_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" window "$binary" "$out" "$seconds"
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
    # The rewind history fills over the first ten minutes of play (600 images a second apart, by
    # design): the last ten minutes are held against the ten before them, in a run of 20 minutes
    # or more (a shorter one only prints its last sixth against the sixth before it). The first
    # ten minutes' peak is printed too.
    read -r early before last held <<<"$(python3 - "$out/rss.csv" <<'PY'
import csv, sys
rows = [(float(r["wall_s"]), int(r["rss_kb"])) for r in csv.DictReader(open(sys.argv[1]))]
end = rows[-1][0]
span = 600.0 if end >= 1200 else end / 6
peak = lambda low, high: max((kb for t, kb in rows if low <= t <= high), default=0)
print(peak(30, 600), peak(end - 2 * span, end - span), peak(end - span, end), int(end >= 1200))
PY
)"
    log "resident memory: at most ${early} kB in the first ten minutes (the rewind history filling)," \
      "${before} kB in the ten before the last, ${last} kB in the last ten"
    if [ "$held" = 1 ]; then
      [ $((last - before)) -le 1024 ] || fail "memory grew by $((last - before)) kB in the window"
    else
      log "shorter than 20 minutes: the rewind history was still filling, memory not held"
    fi
    underruns=$(sed -n 's/^audio underruns: *//p' "$out/window.stdout")
    [ "$underruns" = 0 ] || fail "$underruns audio underruns"
    grep -q "internal error" "$out/window.stderr" && fail "an internal error: $(grep "internal error" "$out/window.stderr")"
    ;;
  *)
    echo "usage: run-soak.sh headless|window VEXAR_BINARY OUTDIR [GAME_SECONDS]" >&2
    exit 2
    ;;
esac
