#!/usr/bin/env bash
# What making the release files costs: each of `./package source`, `./package deb` (with its
# tests, or without with DEB_BUILD_OPTIONS=nocheck) and `./package windows` run once from
# nothing (fresh build folders: the Windows libraries built from their sources too), its wall
# time, and the size of each file it made; printed as a Markdown table for docs/PERFORMANCE.md.
#
#   bench/release_files.sh [OUTDIR]
#     OUTDIR  where the builds and the files go (default: a folder of its own under /tmp, removed
#             at the end); the tree's build/ and dist/ are not touched
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  out=$1
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
out=$(cd "$out" && pwd)
rm -rf "$out/build" "$out/dist"

echo "| command | wall time | file | bytes |"
echo "|---|---|---|---|"
for what in source deb windows; do
  start=$(date +%s%N)
  VEXAR_PACKAGE_BUILD=$out/build/package VEXAR_PACKAGE_DIST=$out/dist/$what \
    "$top/package" "$what" >"$out/$what.log" 2>&1 ||
    { tail -20 "$out/$what.log" >&2; echo "release_files.sh: ./package $what failed" >&2; exit 1; }
  seconds=$(( ($(date +%s%N) - start + 500000000) / 1000000000 ))
  first=1
  for file in "$out/dist/$what"/*; do
    if [ "$first" = 1 ]; then
      printf '| `./package %s` | %d s | `%s` | %s |\n' "$what" "$seconds" "$(basename "$file")" \
        "$(stat -c %s "$file")"
      first=0
    else
      printf '| | | `%s` | %s |\n' "$(basename "$file")" "$(stat -c %s "$file")"
    fi
  done
done
