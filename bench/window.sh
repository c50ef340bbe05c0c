#!/usr/bin/env bash
# The window's figures on the finished game, Release build, under a virtual display (Xvfb
# 1280x1024x24) with SDL's disk audio driver writing to /dev/null (BENCH_AUDIO_FILE=PATH keeps
# the sound in a file instead):
#   - start-up to the first presented frame (target 50 ms or less): a small preloaded library
#     notes the wall time of the first SDL present call; the clock starts just before exec;
#   - CPU use while the options menu animates (target 1 % of a core or less): the CPU time the
#     process's threads spent over 30 s of the menu, read from /proc at the start and the end of
#     the stretch, in CPU_RUNS runs (the machine is shared: the figures spread, so each is shown,
#     and the least); the game's thread and the audio thread apart;
#   - from the same runs: presents, the longest gap between them, the sound's latency (mean and
#     range) and underruns (--stats), and the peak resident memory (target 64 MB or less);
#   - with SOAK_SECONDS, the Fast winning route lap after lap for that long in the window
#     (tests/soak/soak_script.py; 600 for the ten-minute soak): the sound's latency and
#     underruns over it (target: mean 20 ms or less, most 30 ms or less, no underrun).
#
#   bench/window.sh [BUILD_DIR] [RUNS] [CPU_RUNS] [SOAK_SECONDS]
#     default build/bench (a Release build), 10 start-up runs, 3 CPU runs, no soak
set -euo pipefail
build=${1:-build/bench}
runs=${2:-10}
cpu_runs=${3:-3}
soak_seconds=${4:-0}
vexar=$(realpath "$build/app/vexar")
here=$(cd "$(dirname "$0")" && pwd)
if [ "${VEXAR_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xvfb-run cc python3; do
    command -v "$tool" >/dev/null || { echo "window.sh: $tool is missing" >&2; exit 1; }
  done
  [ -x /usr/bin/time ] || { echo "window.sh: /usr/bin/time is missing" >&2; exit 1; }
  VEXAR_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$here/window.sh" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The disk driver paces itself like a sound card (a block, then a sleep of the block's length) and
# hands each block to its file. A sound card's driver copies the block into a buffer that is
# already there; a growing file takes new memory every few blocks, which cost the audio thread
# 0.15-0.2 % of a core more in the menu (in /dev/shm, 0.50-0.55 % against 0.35-0.40 %), and a
# disk shared with other work would hold it up now and then. So the blocks go to /dev/null.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="${BENCH_AUDIO_FILE:-/dev/null}"

# The first present, whichever way the backend presents.
cat >"$work/first_present.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int presented;

static void note(void) {
  if (presented++) return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const char* path = getenv("FIRST_PRESENT_FILE");
  FILE* file = path ? fopen(path, "w") : NULL;
  if (file) {
    fprintf(file, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fclose(file);
  }
}

/* SDL is loaded by the window module (vexar-window.so) into a scope of its own, so the real
   function is looked up in SDL's library itself, which is loaded by then. */
static void* sdlFunction(const char* name) {
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  return sdl ? dlsym(sdl, name) : dlsym(RTLD_NEXT, name);
}

#define FORWARD(ret, name, params, args)                         \
  ret name params {                                              \
    note();                                                      \
    ret (*next) params = (ret (*) params)sdlFunction(#name);     \
    return next args;                                            \
  }

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Rect SDL_Rect;
FORWARD(int, SDL_UpdateWindowSurface, (SDL_Window * w), (w))
FORWARD(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * w, const SDL_Rect* r, int n), (w, r, n))
void SDL_RenderPresent(SDL_Renderer* r) {
  note();
  void (*next)(SDL_Renderer*) = (void (*)(SDL_Renderer*))sdlFunction("SDL_RenderPresent");
  next(r);
}
C
cc -O2 -shared -fPIC -o "$work/first_present.so" "$work/first_present.c" -ldl

# A replay that ends as soon as the credits screen has shown its first picture.
printf 'wait 0.2\n' >"$work/first.vxs"
startups=()
for _ in $(seq "$runs"); do
  rm -f "$work/first_present"
  start=$(date +%s%N)
  FIRST_PRESENT_FILE="$work/first_present" LD_PRELOAD="$work/first_present.so" \
    "$vexar" --replay "$work/first.vxs" >/dev/null 2>&1 || true
  [ -s "$work/first_present" ] || { echo "window.sh: no present seen" >&2; exit 1; }
  startups+=("$(( ($(cat "$work/first_present") - start) / 1000 ))")
done
printf 'start-up to first present: %s us (%d runs)\n' "${startups[*]}" "$runs"
printf '%s\n' "${startups[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  printf "  best %.1f ms, median %.1f ms, worst %.1f ms\n", v[1] / 1000, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000 }'

# The CPU time of each of the process's threads, by name: "NAME TICKS" lines.
thread_ticks() {  # PID
  for task in /proc/"$1"/task/*; do
    echo "$(cat "$task/comm" 2>/dev/null) $(awk '{ print $14 + $15 }' "$task/stat" 2>/dev/null)"
  done
}
ticks=$(getconf CLK_TCK)

# The menu for 45 s after the title tune; the CPU is read over 30 s of it, from about 10 s in.
cat >"$work/menu.vxs" <<VXS
key ENTER
until scene = menu within 120
wait 45
key ESC
VXS
echo "--- CPU while the options menu animates (30 s of it; $cpu_runs runs)"
: >"$work/cpu.txt"
for n in $(seq "$cpu_runs"); do
  /usr/bin/time -f 'max resident: %M kB' -o "$work/menu-$n.time" \
    "$vexar" --replay "$work/menu.vxs" --stats >"$work/menu-$n.stdout" 2>"$work/menu-$n.stderr" &
  timer=$!
  # The program under /usr/bin/time, once it is there.
  pid=""
  for _ in $(seq 100); do
    pid=$(pgrep -P "$timer" -x vexar || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "window.sh: the game did not start" >&2; exit 1; }
  # Well into the menu: the credits and their tune take about 10 s.
  sleep 20
  before=$(thread_ticks "$pid")
  sleep 30
  after=$(thread_ticks "$pid")
  wait "$timer"
  python3 - "$before" "$after" "$ticks" "$n" >>"$work/cpu.txt" <<'PY'
import sys
def parse(text):
    totals = {}
    for line in text.splitlines():
        name, _, value = line.rpartition(" ")
        if value.isdigit():
            totals[name] = totals.get(name, 0) + int(value)
    return totals
before, after = parse(sys.argv[1]), parse(sys.argv[2])
ticks, run = int(sys.argv[3]), sys.argv[4]
spent = {name: (after[name] - before.get(name, 0)) / ticks for name in after}
total = sum(spent.values())
parts = ", ".join(f"{name} {seconds / 30 * 100:.2f} %" for name, seconds in sorted(spent.items())
                  if seconds > 0)
print(f"{total / 30 * 100:.2f} run {run}: {total:.2f} s over 30 s = {total / 30 * 100:.2f} % of a core ({parts})")
PY
done
sed 's/^[^ ]* /  /' "$work/cpu.txt"
sort -n "$work/cpu.txt" | head -n 1 | awk '{ printf "  least: %s %% of a core\n", $1 }'
echo "--- the last run's --stats:"
cat "$work/menu-$cpu_runs.stdout"
grep '^vexar window' "$work/menu-$cpu_runs.stderr" || true
cat "$work/menu-$cpu_runs.time"

if [ "$soak_seconds" -gt 0 ]; then
  echo "--- the Fast winning route lap after lap, $soak_seconds s in the window"
  python3 "$here/../tests/soak/soak_script.py" "$soak_seconds" >"$work/soak.vxs"
  start=$SECONDS
  # In the scratch folder: the script's last line dumps the game's state to final.json.
  (cd "$work" && "$vexar" --replay soak.vxs --stats >soak.stdout 2>soak.stderr) ||
    { echo "window.sh: the soak failed"; grep -v '^CRITICAL' "$work/soak.stderr"; exit 1; }
  echo "  $((SECONDS - start)) s of wall time"
  sed 's/^/  /' "$work/soak.stdout"
  grep '^vexar window' "$work/soak.stderr" | sed 's/^/  /' || true
fi
