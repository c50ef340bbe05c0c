#!/usr/bin/env bash
# The Windows zip under wine: `./package windows`, then its vexar.exe against the Linux build.
#
#   windows-wine.sh LINUX_VEXAR OUTDIR
#
# Checks the zip holds the game, its README and the licences, and that vexar.exe needs no DLL
# but Windows' own; that the player's files are read and replaced as file_io.h says
# (file_io_windows_check.cpp); then that --version and --help print what Linux prints, and that every
# end-to-end script (tests/e2e/*.vxs) fares under tests/e2e/run-script (its golden files, exit
# status and messages) as it does on Linux and leaves exactly the files the Linux build leaves,
# byte for byte: dumps, tone lists, screenshots; and that a WAV file of the credits tune is the
# same.
#
# Exit status 77 (a skip) when wine64 is missing; the build needs the mingw-w64 packages, which
# ./package installs as root. VEXAR_PACKAGE_BUILD is passed on to ./package.
set -uo pipefail
. "$(dirname "$0")/lib.bash"
package_test_start package.windows "windows-wine.sh LINUX_VEXAR OUTDIR" 2 "$@"
linux=$(realpath "$1")
out=$2

wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
[ -n "$wine" ] || skip "wine64 is not installed (apt-get install wine64), so vexar.exe cannot run here"
[ -x "$linux" ] || fail "no Linux binary at $1"

rm -rf "$out" && mkdir -p "$out" || fail "cannot make $out"
out=$(realpath "$out")

# --- The zip --------------------------------------------------------------------------------
"$root/package" windows >"$out/package.log" 2>&1 || { tail -30 "$out/package.log" >&2; fail "./package windows failed"; }
version=$("$linux" --version | sed -n 's/^vexar //p')
zip=$root/dist/vexar-$version-win64.zip
[ -f "$zip" ] || fail "./package windows made no $zip"
unzip -q "$zip" -d "$out/zip" || fail "cannot unzip $zip"
game=$out/zip/vexar-$version-win64
for file in vexar.exe README.txt LICENSE.txt licences/SDL2.txt licences/libpng.txt \
  licences/zlib.txt licences/gcc-runtime.txt licences/mingw-w64-runtime.txt \
  licences/common/GPL-3.txt libretro/vexar_libretro.dll libretro/vexar_libretro.info; do
  [ -s "$game/$file" ] || fail "the zip has no $file"
done
# Every DLL vexar.exe and the libretro core import is part of Windows; nothing else is shipped
# beside them.
system_dlls=$(echo advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll \
  oleaut32.dll setupapi.dll shell32.dll user32.dll version.dll winmm.dll)
for binary in vexar.exe libretro/vexar_libretro.dll; do
  imports=$(x86_64-w64-mingw32-objdump -p "$game/$binary" | sed -n 's/^\s*DLL Name: //p' |
    tr 'A-Z' 'a-z' | sort -u)
  for dll in $imports; do
    case " $system_dlls " in
      *" $dll "*) ;;
      *) fail "$binary needs $dll, which is neither part of Windows nor in the zip" ;;
    esac
  done
done
# The core exports the libretro API and nothing else.
exports=$(x86_64-w64-mingw32-objdump -p "$game/libretro/vexar_libretro.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | sort -u)
echo "$exports" | grep -qx retro_run || fail "the core exports no retro_run"
echo "$exports" | grep -vq '^retro_' && fail "the core exports more than retro_*: $(echo "$exports" | grep -v '^retro_' | head -3)"

# --- Under wine -----------------------------------------------------------------------------
# A fresh Windows of its own: no settings of a previous run, nothing in the user's ~/.wine.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's server for this prefix outlives the programs by seconds; it stops with the test.
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=$(dirname "$(realpath "$wine")")/wineserver64
trap '"$wineserver" -k >/dev/null 2>&1' EXIT
exe=$game/vexar.exe
"$wine" wineboot --init >"$out/wineboot.log" 2>&1 || { cat "$out/wineboot.log" >&2; fail "wine cannot start"; }
# The Windows calls behind the player's files (port/files), case by case.
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Wconversion -I"$root" -static \
  "$here/file_io_windows_check.cpp" "$root/port/files/file_io.cpp" \
  "$root/port/files/file_writer.cpp" "$root/port/files/printable.cpp" \
  "$root/port/files/private/new_files.cpp" \
  "$root/port/files/private/shared_calls.cpp" \
  "$root/port/files/private/windows_calls.cpp" \
  -o "$out/file_io_windows_check.exe" 2>"$out/file_io_check.log" ||
  { cat "$out/file_io_check.log" >&2; fail "cannot build file_io_windows_check.exe"; }
mkdir -p "$out/file-io"
"$wine" "$out/file_io_windows_check.exe" "$out/file-io" >&2 || fail "port/files misbehaves on Windows"

# run-script takes a program: this one is vexar.exe under wine.
runner=$out/vexar-under-wine
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine" "$exe" >"$runner" && chmod +x "$runner"

# Windows writes line ends as CR LF on the console and in text mode; the files are binary.
same_text() {  # NAME LINUX_FILE WINDOWS_FILE
  diff -u "$2" <(sed 's/\r$//' "$3") >"$out/$1.diff" || {
    head -20 "$out/$1.diff" >&2
    fail "$1 differs between Linux and Windows"
  }
}
for option in --version --help; do
  "$linux" "$option" >"$out/linux$option.txt" 2>&1
  "$runner" "$option" >"$out/windows$option.txt" 2>&1 || fail "vexar.exe $option failed"
  same_text "${option#--}" "$out/linux$option.txt" "$out/windows$option.txt"
done

# The figures of --stats that measure the host, not the game.
host_figures='^(wall time|CPU time): '
scripts=0
for script in "$root"/tests/e2e/*.vxs; do
  name=$(basename "$script" .vxs)
  # Under wine the script passes or fails as on Linux, with the same words: a golden file the
  # Linux build misses too is the end-to-end test's to report, not this one's.
  for side in linux windows; do
    program=$linux
    [ "$side" = windows ] && program=$runner
    "$root/tests/e2e/run-script" "$program" "$script" "$out/$side/$name" \
      >"$out/$name.$side.log" 2>&1
    echo "exit status $?" >>"$out/$name.$side.log"
    sed -i "s/\r$//; s#$out/$side/$name#{out}#g" "$out/$name.$side.log"
  done
  diff -u "$out/$name.linux.log" "$out/$name.windows.log" >"$out/$name.diff" ||
    { head -30 "$out/$name.diff" >&2; fail "$name: run-script says other things under wine than on Linux"; }
  # The same files, byte for byte; the messages the same but for paths and line ends.
  diff <(cd "$out/linux/$name" && find . -type f | sort) \
    <(cd "$out/windows/$name" && find . -type f | sort) >"$out/$name.files.diff" ||
    { cat "$out/$name.files.diff" >&2; fail "$name: the runs wrote different files (Linux <, Windows >)"; }
  while IFS= read -r file; do
    case "$file" in
      ./vexar.stdout | ./vexar.stderr)
        for side in linux windows; do
          sed "s/\r$//; s#$out/$side/$name#{out}#g" "$out/$side/$name/$file" |
            grep -Ev "$host_figures" >"$out/$side/$name/$file.compared"
        done
        diff -u "$out/linux/$name/$file.compared" "$out/windows/$name/$file.compared" \
          >"$out/$name.diff" || { head -20 "$out/$name.diff" >&2; fail "$name: ${file#./} differs"; }
        ;;
      *) cmp "$out/linux/$name/$file" "$out/windows/$name/$file" >&2 ||
        fail "$name: ${file#./} differs between Linux and Windows" ;;
    esac
  done < <(cd "$out/linux/$name" && find . -type f ! -name '*.compared' | sort)
  scripts=$((scripts + 1))
done
[ "$scripts" -gt 0 ] || fail "no end-to-end scripts in $root/tests/e2e"

# The sound itself, synthesized on each side: the credits screen's tune as a WAV file.
tune=$root/tests/e2e/credits_screen.vxs
mkdir -p "$out/linux/wav" "$out/windows/wav"
(cd "$out/linux/wav" && "$linux" --headless --script "$tune" --wav tune.wav) >/dev/null 2>&1 ||
  fail "the Linux build cannot write a WAV file"
(cd "$out/windows/wav" && "$runner" --headless --script "$tune" --wav tune.wav) >/dev/null 2>&1 ||
  fail "vexar.exe cannot write a WAV file"
cmp "$out/linux/wav/tune.wav" "$out/windows/wav/tune.wav" >&2 ||
  fail "the credits tune's WAV file differs between Linux and Windows"
echo "package.windows: $zip; vexar.exe under wine equals Linux on --version, --help, $scripts" \
  "scripts and a WAV file"
