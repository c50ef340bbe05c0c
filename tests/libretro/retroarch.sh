#!/usr/bin/env bash
# Debian's RetroArch starts the core with no content under a virtual display, plays 531 frames
# and saves the core's own picture of the last one: the credits screen, as the headless golden
# has it. RetroArch's log holds no error of the core's.
#   retroarch.sh CORE GOLDEN OUTDIR
set -euo pipefail
core=$1 golden=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out/home"
fail() { echo "FAIL: $*" >&2; exit 1; }
# ./test installs RetroArch (tools/packages.sh); a build without it (the Debian package's) skips.
command -v retroarch >/dev/null || { echo "SKIP: retroarch is not installed"; exit 77; }

# No sound device, OpenGL on the virtual display, the core's picture as it gave it (not the
# window's), nothing drawn over it.
cat >"$out/retroarch.cfg" <<CFG
audio_driver = "null"
video_driver = "gl"
video_gpu_screenshot = "false"
menu_enable_widgets = "false"
video_font_enable = "false"
libretro_info_path = "$(dirname "$core")"
core_info_cache_enable = "false"
CFG

# A core built with AddressSanitizer wants its runtime loaded first; RetroArch's own leaks are
# not the core's.
preload=
asan=$(ldd "$core" | awk '/libasan/ { print $3 }')
[ -n "$asan" ] && preload="LD_PRELOAD=$asan ASAN_OPTIONS=detect_leaks=0"

HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_RUNTIME_DIR="$out/home" \
  timeout 120 dbus-run-session -- \
  xvfb-run -a -n "${VEXAR_XVFB_SERVER:-180}" -s "-screen 0 1024x768x24 -nolisten tcp" \
  env $preload retroarch -L "$core" --appendconfig="$out/retroarch.cfg" --verbose \
  --max-frames=531 --max-frames-ss --max-frames-ss-path="$out/credits.png" \
  >"$out/retroarch.log" 2>&1 || { tail -30 "$out/retroarch.log" >&2; fail "retroarch failed"; }

[ -f "$out/credits.png" ] || { tail -30 "$out/retroarch.log" >&2; fail "no screenshot"; }
"$here/same_picture.py" "$out/credits.png" "$golden" || fail "RetroArch's picture is not the credits screen"
grep -q '\[VEXAR\]' "$out/retroarch.log" && { grep '\[VEXAR\]' "$out/retroarch.log" >&2; fail "the core logged a fault"; }
echo "RetroArch showed the credits screen"
