#!/usr/bin/env bash
# The libretro core in Debian's RetroArch under Xvfb (OpenGL on Mesa's software rasteriser, no
# sound device): the CPU and wall time of RetroArch playing FRAMES frames as fast as it can (no
# display to wait for), less the same for 1 frame (start-up and exit), per frame; the peak
# memory; and the sizes of the core and of a state. The core's own share of a frame is
# vexar_libretro_bench's.
#
#   bench/libretro.sh [BUILD] [FRAMES] [RUNS]     (BUILD: a Release build, build/bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/libretro/retroarch.bash"
build=${1:-$root/build/bench}
frames=${2:-3600}
runs=${3:-3}
core=$build/backends/libretro/vexar_libretro.so
[ -f "$core" ] || { echo "no $core: cmake --build $build --target vexar_libretro" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/home"
retroarch_settings "$core" >"$out/retroarch.cfg"

# One run: user+system CPU seconds, wall seconds and peak KiB of RetroArch for N frames.
run() {
  in_virtual_display "$out/home" 190 0 /usr/bin/time -f "%U %S %e %M" -o "$out/time" \
    retroarch -L "$core" --appendconfig="$out/retroarch.cfg" --max-frames="$1" >/dev/null 2>&1
  awk '{ printf "%.3f %.3f %d\n", $1 + $2, $3, $4 }' "$out/time"
}

echo "core: $(stat -c %s "$core") bytes ($(strip -o "$out/stripped.so" "$core" && stat -c %s "$out/stripped.so") stripped)"
for i in $(seq "$runs"); do
  read -r cpu1 wall1 _ < <(run 1)
  read -r cpuN wallN peak < <(run "$frames")
  awk -v f="$frames" -v c1="$cpu1" -v w1="$wall1" -v cn="$cpuN" -v wn="$wallN" -v p="$peak" \
    'BEGIN { printf "run: start-up and exit %.2f s wall, %.2f s CPU; a frame %.3f ms CPU, %.3f ms wall (%d frames); peak %d MiB\n",
             w1, c1, 1000 * (cn - c1) / (f - 1), 1000 * (wn - w1) / (f - 1), f, p / 1024 }'
done
