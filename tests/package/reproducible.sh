#!/usr/bin/env bash
# The release files are the same bytes whoever builds them: the last commit is checked out in two
# folders of different names and depths, and each makes `./package source`, `./package deb` and
# `./package windows`, the one after the other, under umask 022 and 077, in other time zones and
# locales; the .deb (and its -dbgsym), the zip and the tarball of the two must be equal byte for
# byte. The first builds the Debian package with its tests, the second without (nocheck): the
# tests change nothing in it. Each checkout builds the Windows libraries from their sources too.
#
#   reproducible.sh OUTDIR
#
# Takes the better part of an hour on a busy machine. The changes not committed are not in it.
# Exit status 77 (a skip) outside a git checkout.
set -uo pipefail
. "$(dirname "$0")/lib.bash"
package_test_start package.reproducible "reproducible.sh OUTDIR" 1 "$@"
out=$1

commit=$(git -C "$root" rev-parse HEAD 2>/dev/null) || skip "$root is not a git checkout"
rm -rf "$out" && mkdir -p "$out" || fail "cannot make $out"
out=$(realpath "$out")

# build NAME CHECKOUT UMASK TZ LOCALE DEB_BUILD_OPTIONS
build() {
  local name=$1 checkout=$2 mask=$3 zone=$4 locale=$5 options=$6 what
  git clone -q --no-checkout "$root" "$checkout" && git -C "$checkout" checkout -q "$commit" ||
    fail "cannot check out $commit in $checkout"
  for what in source deb windows; do
    echo "package.reproducible: $name: ./package $what (umask $mask, TZ=$zone, LC_ALL=$locale)"
    (umask "$mask" && cd "$checkout" &&
      TZ=$zone LC_ALL=$locale DEB_BUILD_OPTIONS=$options VEXAR_PACKAGE_DIST=$out/dist-$name \
        ./package "$what") >"$out/$name-$what.log" 2>&1 ||
      { tail -30 "$out/$name-$what.log" >&2; fail "$name: ./package $what failed"; }
  done
}
start=$SECONDS
build one "$out/one/vexar" 022 UTC C.UTF-8 ""
echo "package.reproducible: the first in $((SECONDS - start)) s"
build two "$out/second/deeper/folder/vexar-checkout" 077 Pacific/Kiritimati C nocheck
echo "package.reproducible: both in $((SECONDS - start)) s"

files=$(cd "$out/dist-one" && ls)
[ "$(echo "$files" | wc -w)" -eq 4 ] || fail "the first build made $(echo "$files" | wc -w) files, not 4: $files"
[ "$files" = "$(cd "$out/dist-two" && ls)" ] || fail "the two builds made different files: $files / $(ls "$out/dist-two")"
status=0
for file in $files; do
  if cmp -s "$out/dist-one/$file" "$out/dist-two/$file"; then
    echo "package.reproducible: $file: the same $(stat -c %s "$out/dist-one/$file") bytes ($(sha256sum <"$out/dist-one/$file" | cut -c1-16))"
  else
    echo "FAIL package.reproducible: $file differs between the two builds" >&2
    if command -v diffoscope >/dev/null; then
      diffoscope --text "$out/$file.diff" "$out/dist-one/$file" "$out/dist-two/$file" >/dev/null 2>&1
      echo "  diffoscope's report: $out/$file.diff" >&2
    fi
    status=1
  fi
done
[ "$status" -eq 0 ] || exit 1
echo "package.reproducible: the .deb, its -dbgsym, the zip and the tarball are the same in both"
