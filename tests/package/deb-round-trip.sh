#!/usr/bin/env bash
# The Debian package from build to removal, on this machine:
#
#   deb-round-trip.sh OUTDIR
#
# `./package deb`, then lintian (no error, no warning), then `dpkg -i`: the files are where the
# package says, the desktop entry validates, `vexar --version` and a headless end-to-end script
# run from the installed program (its screenshot equal to the golden one), and the window
# module is found. Then `dpkg -r`, after which every file it installed is gone and the folders
# it used hold what they held before.
#
# Needs root (or sudo without a password) to install. Exit status 77 (a skip) when it cannot
# install, or when a vexar package is installed already (it would be removed). VEXAR_PACKAGE_BUILD
# is passed on to ./package.
set -uo pipefail
. "$(dirname "$0")/lib.bash"
package_test_start package.deb "deb-round-trip.sh OUTDIR" 1 "$@"
out=$1

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  skip "installing a package needs root or sudo without a password"
fi
if dpkg-query -W -f='${Status}' vexar 2>/dev/null | grep -q 'ok installed'; then
  skip "a vexar package is installed on this machine already; the round trip would remove it"
fi

rm -rf "$out" && mkdir -p "$out" || fail "cannot make $out"
out=$(realpath "$out")

"$root/package" deb >"$out/package.log" 2>&1 || { tail -30 "$out/package.log" >&2; fail "./package deb failed"; }
deb=$(sed -n 's/^package: \(dist\/vexar_.*_amd64\.deb\)$/\1/p' "$out/package.log" | tail -1)
[ -n "$deb" ] && [ -f "$root/$deb" ] || fail "./package deb names no package it made"
deb=$root/$deb
version=$(dpkg-deb -f "$deb" Version)

lintian --fail-on error,warning --display-info "$deb" >"$out/lintian.txt" 2>&1 ||
  { cat "$out/lintian.txt" >&2; fail "lintian finds errors or warnings"; }

# What the package holds, and what the folders it installs into hold before it comes.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's#^\./#/#; s#/$##' | grep -v '^/\?$' | sort \
  >"$out/package-files.txt"
listing() {
  while IFS= read -r path; do
    if [ -d "$path" ]; then
      find "$path" -mindepth 1 -maxdepth 1 | grep -v '\.cache$'
    elif [ ! -e "$path" ]; then
      echo "absent: $path"
    fi
  done <"$out/package-files.txt" | sort -u
}
listing >"$out/before.txt"

"${as_root[@]}" dpkg -i "$deb" >"$out/dpkg-install.log" 2>&1 ||
  { cat "$out/dpkg-install.log" >&2; "${as_root[@]}" dpkg -r vexar >/dev/null 2>&1; fail "dpkg -i failed"; }
# From here on the package comes off again, whatever happens.
trap '"${as_root[@]}" dpkg -r vexar >/dev/null 2>&1' EXIT

dpkg -L vexar | grep -v '^/\.$' | sort >"$out/installed-files.txt"
diff -u "$out/package-files.txt" "$out/installed-files.txt" >&2 ||
  fail "dpkg -L differs from the package's contents"
program=/usr/games/vexar
[ -x "$program" ] || fail "no $program"
[ "$("$program" --version)" = "vexar $version" ] || fail "$program --version does not say $version"
desktop-file-validate /usr/share/applications/org.vexar.vexar.desktop >"$out/desktop.txt" 2>&1 ||
  { cat "$out/desktop.txt" >&2; fail "the installed desktop entry does not validate"; }
"$root/tests/e2e/run-script" "$program" "$root/tests/e2e/credits_screen.vxs" "$out/credits" ||
  fail "the installed program does not run the credits script as the build does"
# Without a display the window cannot open; but the module must load from where it is installed.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 60 \
  "$program" >"$out/window.stdout" 2>"$out/window.stderr"
status=$?
if [ "$status" != 1 ] || grep -q 'window module' "$out/window.stderr"; then
  cat "$out/window.stderr" >&2
  fail "the installed program, without a display, exits with $status (not 1) or lacks its window module"
fi

"${as_root[@]}" dpkg -r vexar >"$out/dpkg-remove.log" 2>&1 || { cat "$out/dpkg-remove.log" >&2; fail "dpkg -r failed"; }
trap - EXIT
# Nothing of it is left, not even its configuration files.
! dpkg-query -W -f='${Status}\n' vexar 2>/dev/null | grep -qv 'not-installed$' ||
  fail "dpkg still lists vexar after dpkg -r"
while IFS= read -r path; do
  [ -d "$path" ] && continue
  [ ! -e "$path" ] || fail "$path is still there after dpkg -r"
done <"$out/package-files.txt"
listing >"$out/after.txt"
diff -u "$out/before.txt" "$out/after.txt" >&2 || fail "the folders the package used changed (before -, after +)"
echo "package.deb: $deb passed lintian, installed, ran and removed cleanly"
