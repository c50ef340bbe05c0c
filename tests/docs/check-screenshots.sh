#!/usr/bin/env bash
# The README's pictures are what docs/screenshots.vxs makes today: rerun it in a fresh folder
# and compare byte for byte. After a deliberate change, tools/make-screenshots.sh remakes them.
#   check-screenshots.sh VEXAR_BINARY OUTDIR
set -euo pipefail
vexar=$1 out=$2
docs=$(cd "$(dirname "$0")/../../docs" && pwd)
rm -rf "$out" && mkdir -p "$out" && cd "$out"
"$vexar" --headless --script "$docs/screenshots.vxs"
for png in credits.png menu.png sector1.png; do
  cmp -s "$png" "$docs/$png" ||
    { echo "docs/$png is out of date: run tools/make-screenshots.sh and look at it" >&2; exit 1; }
done
echo "README pictures are up to date"
