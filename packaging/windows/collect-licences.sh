#!/usr/bin/env bash
# Puts the licence of everything vexar.exe holds into STAGE/licences, as text files with
# Windows line ends:
#
#   collect-licences.sh DEPS_LICENCES STAGE
#
#   SDL2.txt, libpng.txt, zlib.txt, toml++.txt   the copyright files of the Debian source
#                                                packages they were built from (DEPS_LICENCES,
#                                                saved there by build-deps.sh)
#   gcc-runtime.txt, mingw-w64-runtime.txt       the C++ runtime, libgcc, the C runtime's start
#                                                code and winpthreads, which the compiler links
#                                                in: the copyright files of the Debian packages
#                                                that hold those libraries
#   common/NAME.txt                              every licence those files point to in
#                                                /usr/share/common-licenses
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: collect-licences.sh DEPS_LICENCES STAGE" >&2; exit 2; }
deps=$1 out=$2/licences
die() { echo "licences: $*" >&2; exit 1; }
mkdir -p "$out/common"

crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }

# The libraries built from Debian's sources.
for pair in libsdl2:SDL2 libpng1.6:libpng zlib:zlib tomlplusplus:toml++; do
  source=${pair%%:*} name=${pair#*:}
  if [ -f "$deps/$source.txt" ]; then
    crlf "$deps/$source.txt" "$out/$name.txt"
  elif [ "$source" != tomlplusplus ]; then
    die "no copyright file for $source in $deps (run build-deps.sh)"
  fi
done

# What the compiler links in: the Debian package holding each library says whose it is.
compiler=x86_64-w64-mingw32-g++-posix
owner() {
  local file
  file=$(realpath "$($compiler -print-file-name="$1")")
  [ -f "$file" ] || die "the compiler has no $1"
  dpkg -S "$file" | head -1 | cut -d: -f1
}
# Each group of libraries goes into one file; their packages' copyright files, each once.
collect() {  # OUTPUT LIBRARY...
  local target=$1 package
  shift
  : >"$target.tmp"
  for package in $(for library in "$@"; do owner "$library"; done | sort -u); do
    local text=/usr/share/doc/$package/copyright
    [ -f "$text" ] || die "$package has no copyright file"
    grep -qxF "$(md5sum <"$text")" "$target.sums" 2>/dev/null && continue
    md5sum <"$text" >>"$target.sums"
    cat "$text" >>"$target.tmp"
  done
  crlf "$target.tmp" "$target"
  rm -f "$target.tmp" "$target.sums"
}
collect "$out/gcc-runtime.txt" libstdc++.a libgcc.a libgcc_eh.a
collect "$out/mingw-w64-runtime.txt" libwinpthread.a libmingw32.a libmingwex.a libmsvcrt.a

# The common licences those texts name by path, in full.
grep -ohE '/usr/share/common-licenses/[A-Za-z0-9.+-]+' "$out"/*.txt | sed 's/[.]$//' | sort -u |
  while read -r licence; do
    [ -f "$licence" ] || continue
    # GPL and LGPL are links to the newest versions: each text once, under its own name.
    crlf "$licence" "$out/common/$(basename "$(realpath "$licence")").txt"
  done
