#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs: the binary, the menu
# entry, the icons, the metainfo (validated), the manual page (rendered), and that the manual
# page names exactly the options that `vexar --help` prints.
#   check-install.sh BUILD_DIR OUTDIR
set -euo pipefail
build=$1 out=$2
rm -rf "$out" && mkdir -p "$out"
prefix="$out/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/vexar" ] || fail "no bin/vexar"
# The window module, loaded by the program when it opens a window.
[ -n "$(find "$prefix" -path '*/vexar/vexar-window.so')" ] || fail "no window module vexar-window.so"
desktop="$prefix/share/applications/org.vexar.Vexar.desktop"
metainfo="$prefix/share/metainfo/org.vexar.Vexar.metainfo.xml"
manpage="$prefix/share/man/man6/vexar.6"
for f in "$desktop" "$metainfo" "$manpage"; do [ -f "$f" ] || fail "missing $f"; done
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vexar.png"
  [ -f "$icon" ] || fail "missing $icon"
  # The PNG header holds the width and height at bytes 16-23.
  dims=$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
  [ "$dims" = "$size $size" ] || fail "$icon is not ${size}x${size} ($dims)"
done

desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" >"$out/appstream.txt" 2>&1 ||
  { cat "$out/appstream.txt"; fail "metainfo does not validate"; }
MANWIDTH=80 man -l "$manpage" >"$out/man.txt" 2>"$out/man.err" || fail "man page does not render"
[ -s "$out/man.err" ] && { cat "$out/man.err"; fail "man page renders with warnings"; }
grep -q 'EXIT STATUS' "$out/man.txt" || fail "man page lacks EXIT STATUS"

# The options of --help and of the manual page are the same set.
"$prefix/bin/vexar" --help >"$out/help.txt"
grep -oE -- '--[a-z][a-z-]*' "$out/help.txt" | sort -u >"$out/help-options.txt"
grep -oE -- '^\.BI? \\-\\-[a-z\\-]*' "$manpage" | sed -E 's/^\.BI? //; s/\\-/-/g' | sort -u \
  >"$out/man-options.txt"
diff -u "$out/man-options.txt" "$out/help-options.txt" ||
  fail "the man page's options (left) differ from --help's (right)"
echo "install check passed"
