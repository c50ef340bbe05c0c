#!/usr/bin/env bash
# The speaker's voices side by side: the title tune rendered headless with each voice (--voice,
# --wav), then with sox its RMS level from the first note to the end of the last, its peak, and
# its energy in four bands (bass below the cone's 120 Hz corner, the notes, the top of the cone,
# the sizzle above 6 kHz), each against the clean voice's. The voices' gains
# (port/sound/voice_filter.cpp) are the differences of the RMS column before any gain.
#
#   bench/voices.sh [BUILD_DIR] [PNG_DIR]
#     BUILD_DIR  a build with the vexar target (default build/release)
#     PNG_DIR    also write each voice's WAV and a spectrogram PNG of it there
set -euo pipefail
build=${1:-build/release}
png_dir=${2:-}
vexar=$(realpath "$build/app/vexar" 2>/dev/null || true)
[ -n "$vexar" ] && [ -x "$vexar" ] || { echo "voices.sh: no $build/app/vexar (build the vexar target first)" >&2; exit 1; }
command -v sox >/dev/null || { echo "voices.sh: needs sox" >&2; exit 1; }
if [ -n "$png_dir" ]; then
  mkdir -p "$png_dir"
  png_dir=$(realpath "$png_dir")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The credits screen plays the title tune once, then waits for Enter.
printf 'wait 9\nquit\n' >"$work/title.vxs"

# The RMS level in dB of a WAV file between two times, after an optional sox effect.
level() {
  local wav=$1 from=$2 to=$3
  shift 3
  sox "$wav" -n trim "$from" "=$to" "$@" stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'
}

echo "The title tune: RMS level and peak in dB of full scale; energy in each band, in dB against clean."
printf '%-8s %8s %8s %10s %10s %10s %10s\n' voice "RMS" "peak" "<120 Hz" "120-4300" "4300-6000" ">6000"
declare -A clean_band
for voice in clean speaker raw; do
  wav=$work/$voice.wav
  (cd "$work" && "$vexar" --headless --script title.vxs --voice "$voice" --wav "$wav" \
      --tones "$work/$voice.csv" >/dev/null)
  from=$(awk -F, 'NR == 2 { print $1 }' "$work/$voice.csv")
  to=$(awk -F, 'NR > 1 { end = $2 } END { print end }' "$work/$voice.csv")
  rms=$(level "$wav" "$from" "$to")
  peak=$(sox "$wav" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }')
  bands=""
  i=0
  for effect in "sinc -120" "sinc 120-4300" "sinc 4300-6000" "sinc 6000"; do
    # shellcheck disable=SC2086  # the effect is its words
    band=$(level "$wav" "$from" "$to" $effect)
    [ "$voice" = clean ] && clean_band[$i]=$band
    bands+=$(printf ' %10.2f' "$(echo "$band - ${clean_band[$i]}" | bc -l)")
    i=$((i + 1))
  done
  printf '%-8s %8.2f %8.2f%s\n' "$voice" "$rms" "$peak" "$bands"
  if [ -n "$png_dir" ]; then
    cp "$wav" "$png_dir/$voice.wav"
    sox "$wav" -n spectrogram -x 1600 -y 513 -t "vexar --voice $voice: the title tune" \
        -o "$png_dir/$voice.png"
  fi
done
