#!/usr/bin/env bash
# The window's figures on the finished game, Release build, under a virtual display (Xvfb
# 1280x1024x24) with SDL's disk audio driver:
#   - start-up to the first presented frame (target 100 ms or less): a small preloaded library
#     notes the wall time of the first SDL present call; the clock starts just before exec;
#   - CPU use while the options menu animates for 30 s (target 5 % of a core or less): the CPU
#     time of a replay that stays 31 s in the menu less that of one that stays 1 s;
#   - the longest gap between presents, audio underruns (--stats) and the peak resident memory
#     (target 64 MB or less) of the 31 s run.
#
#   bench/window.sh [BUILD_DIR] [RUNS]    (default build/bench, a Release build; RUNS of the
#                                          start-up measure, default 10)
set -euo pipefail
build=${1:-build/bench}
runs=${2:-10}
vexar=$(realpath "$build/app/vexar")
here=$(cd "$(dirname "$0")" && pwd)
if [ "${VEXAR_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xvfb-run cc python3; do
    command -v "$tool" >/dev/null || { echo "window.sh: $tool is missing" >&2; exit 1; }
  done
  [ -x /usr/bin/time ] || { echo "window.sh: /usr/bin/time is missing" >&2; exit 1; }
  VEXAR_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/window.sh" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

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

# The menu for 1 s and for 31 s after the title tune; the rest of the two runs is the same.
menu_run() {  # SECONDS NAME
  cat >"$work/$2.vxs" <<VXS
key ENTER
until scene = menu within 120
wait $1
key ESC
VXS
  /usr/bin/time -f 'max resident: %M kB' -o "$work/$2.time" \
    "$vexar" --replay "$work/$2.vxs" --stats >"$work/$2.stdout" 2>"$work/$2.stderr"
}
menu_run 1 short
menu_run 31 long
cpu() { awk '/^CPU time:/ {print $3}' "$work/$1.stdout"; }
echo "--- 31 s in the menu (--stats):"
cat "$work/long.stdout"
grep '^vexar window' "$work/long.stderr" || true
cat "$work/long.time"
python3 - "$(cpu short)" "$(cpu long)" <<'PY'
import sys
short, long = (float(v) for v in sys.argv[1:])
print(f"CPU while the menu animates: {long - short:.3f} s over 30 s = {(long - short) / 30 * 100:.1f} % of a core")
PY
