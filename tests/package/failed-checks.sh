#!/usr/bin/env bash
# A package that fails its checks never reaches dist/: `./package deb` (without the package's
# tests: nocheck) with a lintian that finds one warning, and one that finds nothing but fails,
# must fail, leave no .deb in the dist folder and remove the one of the same name that was there.
#
#   failed-checks.sh OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.bash"
package_test_start package.failed_checks "failed-checks.sh OUTDIR" 1 "$@"
out=$1

rm -rf "$out" && mkdir -p "$out/bin" || fail "cannot make $out"
out=$(realpath "$out")
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version) || fail "no version"
deb=vexar_${version}_amd64.deb

for case in "one warning:echo 'W: vexar: some-tag'; exit 0" "a failure:exit 2"; do
  what=${case%%:*}
  printf '#!/bin/sh\n%s\n' "${case#*:}" >"$out/bin/lintian" && chmod +x "$out/bin/lintian"
  dist=$out/dist-${what// /-}
  mkdir -p "$dist" && echo "an older package" >"$dist/$deb"
  PATH=$out/bin:$PATH DEB_BUILD_OPTIONS=nocheck VEXAR_PACKAGE_BUILD=$out/build/package \
    VEXAR_PACKAGE_DIST=$dist "$root/package" deb >"$out/${what// /-}.log" 2>&1 &&
    fail "./package deb succeeded though lintian found $what"
  grep -q 'lintian finds fault' "$out/${what// /-}.log" ||
    { tail -20 "$out/${what// /-}.log" >&2; fail "./package deb failed, but not for lintian's $what"; }
  [ -z "$(ls -A "$dist")" ] || fail "after lintian's $what, $dist holds: $(ls "$dist")"
  echo "package.failed_checks: lintian's $what: ./package deb failed and left $dist empty"
done
