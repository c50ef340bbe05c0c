#!/usr/bin/env bash
# Remakes the README's pictures (docs/*.png) with the headless runner from docs/screenshots.vxs.
#   tools/make-screenshots.sh [VEXAR_BINARY]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
vexar=${1:-$top/build/release/app/vexar}
[ -x "$vexar" ] || { echo "no vexar binary at $vexar: build first (./play builds one)" >&2; exit 2; }
cd "$top/docs"
"$vexar" --headless --script screenshots.vxs
echo "wrote $(ls "$top"/docs/*.png | tr '\n' ' ')"
