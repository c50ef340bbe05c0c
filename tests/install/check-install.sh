#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs: the binary, the menu
# entry, the icons, the metainfo (validated), the manual pages (rendered), the README, and that
# the manual pages say what the program does: vexar(6) names exactly the options that
# `vexar --help` prints, vexar-script(5) exactly the commands the script reader knows, and its
# example runs.
#   check-install.sh BUILD_DIR OUTDIR
set -euo pipefail
build=$1 out=$2
rm -rf "$out" && mkdir -p "$out"
prefix="$out/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
# bin, or games as the Debian package has it.
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
program=$prefix/${bindir:-bin}/vexar
[ -x "$program" ] || fail "no ${bindir:-bin}/vexar"
# The window module, loaded by the program when it opens a window.
[ -n "$(find "$prefix" -path '*/vexar/vexar-window.so')" ] || fail "no window module vexar-window.so"
# The libretro core where Debian's RetroArch looks for cores, its description beside theirs.
[ -n "$(find "$prefix" -path '*/libretro/vexar_libretro.so')" ] || fail "no libretro core"
info="$prefix/share/libretro/info/vexar_libretro.info"
[ -f "$info" ] || fail "missing $info"
grep -q '^supports_no_game = "true"$' "$info" || fail "$info: the core needs no content"
desktop="$prefix/share/applications/org.vexar.vexar.desktop"
metainfo="$prefix/share/metainfo/org.vexar.vexar.metainfo.xml"
manpage="$prefix/share/man/man6/vexar.6"
scriptpage="$prefix/share/man/man5/vexar-script.5"
readme="$prefix/share/doc/vexar/README.md"
for f in "$desktop" "$metainfo" "$manpage" "$scriptpage" "$readme"; do
  [ -f "$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vexar.png"
  [ -f "$icon" ] || fail "missing $icon"
  # The PNG header holds the width and height at bytes 16-23.
  dims=$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
  [ "$dims" = "$size $size" ] || fail "$icon is not ${size}x${size} ($dims)"
done

desktop-file-validate "$desktop" || fail "desktop entry does not validate"
# Not even a pedantic note (the images are on the web: --no-net leaves them unfetched).
appstreamcli validate --pedantic --no-net "$metainfo" >"$out/appstream.txt" 2>&1 ||
  { cat "$out/appstream.txt"; fail "metainfo does not validate"; }
grep -qv '^\(✔ Validation was successful\.\)\?$' "$out/appstream.txt" &&
  { cat "$out/appstream.txt"; fail "appstreamcli has something to say about the metainfo"; }
# Its screenshots are the README's pictures, which tools/make-screenshots.sh makes.
shots=$(grep -o 'screenshots/[a-z0-9]*\.png</image>' "$metainfo" | sed 's#screenshots/##; s#</image>##')
[ "$(echo "$shots" | wc -w)" -ge 1 ] || fail "the metainfo shows no screenshot"
for shot in $shots; do
  [ -f "$(dirname "$0")/../../docs/$shot" ] || fail "the metainfo's screenshot $shot is not in docs/"
done
for page in "$manpage" "$scriptpage"; do
  name=$(basename "$page")
  MANWIDTH=80 man -l "$page" >"$out/$name.txt" 2>"$out/$name.err" || fail "$name does not render"
  [ -s "$out/$name.err" ] && { cat "$out/$name.err"; fail "$name renders with warnings"; }
  grep -q 'EXIT STATUS' "$out/$name.txt" || fail "$name lacks EXIT STATUS"
done

# The options of --help and of the manual page are the same set.
"$program" --help >"$out/help.txt"
grep -oE -- '--[a-z][a-z-]*' "$out/help.txt" | sort -u >"$out/help-options.txt"
grep -oE -- '^\.BI? \\-\\-[a-z\\-]*' "$manpage" | sed -E 's/^\.BI? //; s/\\-/-/g' | sort -u \
  >"$out/man-options.txt"
diff -u "$out/man-options.txt" "$out/help-options.txt" ||
  fail "the man page's options (left) differ from --help's (right)"
# The script commands of vexar-script(5) (its COMMANDS section's items) are those the reader
# lists when it meets one it does not know.
printf 'no-such-command\n' >"$out/unknown.vxs"
"$program" --headless --script "$out/unknown.vxs" 2>"$out/unknown.err" && fail "an unknown command ran"
sed -n "s/.*unknown command 'no-such-command' (\(.*\))$/\1/p" "$out/unknown.err" | tr ' ' '\n' |
  sort -u >"$out/reader-commands.txt"
[ -s "$out/reader-commands.txt" ] || { cat "$out/unknown.err"; fail "the reader names no commands"; }
sed -n '/^\.SH COMMANDS/,/^\.SH /{/^\.TP/{n;p}}' "$scriptpage" | sed -E 's/^\.BI? "?([a-z]+).*/\1/' |
  sort -u >"$out/page-commands.txt"
diff -u "$out/page-commands.txt" "$out/reader-commands.txt" ||
  fail "vexar-script(5)'s commands (left) differ from the script reader's (right)"
# Its example is a script that runs.
sed -n '/^\.SH EXAMPLE/,/^\.fi/p' "$scriptpage" | sed '1,2d;$d' | sed 's/\\(rs/\\/g; s/\\-/-/g' \
  >"$out/example.vxs"
(cd "$out" && "$program" --headless --script example.vxs >example.stdout 2>example.stderr) ||
  { cat "$out/example.stderr"; fail "vexar-script(5)'s example does not run"; }
cmp -s "$(dirname "$0")/../../README.md" "$readme" ||
  fail "the installed README.md is not the project's"
echo "install check passed"
