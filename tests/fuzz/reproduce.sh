#!/usr/bin/env bash
# The script the fuzzer writes for a failure replays that game run: a made-up failure at the
# 900th play frame of a game run in sector 2, and the real binary run on the script must reach
# the same frame with the same state (the script's closing `expect` lines).
#
#   reproduce.sh VEXAR_FUZZ VEXAR_BINARY OUTDIR ROUTES_DIR
set -uo pipefail
fuzz=$1
binary=$2
out=$3
routes=$4
rm -rf "$out" && mkdir -p "$out" || exit 1

"$fuzz" --seed 3 --seconds 60 --routes "$routes" --out "$out" --fail-at-frame 900 2>"$out/fuzz.stderr"
status=$?
if [ "$status" -ne 1 ] || [ ! -f "$out/fuzz-failure.vxs" ]; then
  echo "reproduce.sh: the fuzzer ended with $status and no script"; cat "$out/fuzz.stderr"; exit 1
fi
grep -q 'expect sector = ' "$out/fuzz-failure.vxs" || { echo "reproduce.sh: the script checks no state"; exit 1; }
(cd "$out" && "$binary" --headless --script fuzz-failure.vxs) || {
  echo "reproduce.sh: the script did not reproduce the run"; exit 1
}
echo "reproduce.sh: $(head -1 "$out/fuzz-failure.vxs") reproduced"
