#!/usr/bin/env bash
# Builds the libraries the Windows game links, zlib, libpng and SDL2, from Debian's own source
# packages with Debian's mingw-w64, as static libraries in one prefix, beside toml++'s headers
# (a header-only library; Debian's libtomlplusplus-dev has them):
#
#   packaging/windows/build-deps.sh CACHE
#
# CACHE/sources holds what `apt-get source` fetched, CACHE/prefix the libraries, their headers
# and CMake files, and CACHE/prefix/licences the copyright file of each source package. A
# library is built again only when its version or this recipe changes. Nothing is downloaded
# but Debian source packages, through apt, checked against the archive's signed indexes.
#
# The versions are pinned: the script fails, saying so, when the archive no longer has the
# version named here, or unpacks another. After checking a new version, change it here.
set -euo pipefail

PINNED=(
  "zlib 1:1.2.13.dfsg-1+deb12u1"     # bookworm-security
  "libpng1.6 1.6.39-2+deb12u6"       # bookworm-security
  "libsdl2 2.26.5+dfsg-1"            # bookworm
)
# Headers only, from the installed Debian package (the same on every architecture).
PINNED_HEADERS="libtomlplusplus-dev 3.3.0+ds-1"

here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/mingw-w64-x86_64.cmake
[ $# -eq 1 ] || { echo "usage: build-deps.sh CACHE" >&2; exit 2; }
mkdir -p "$1"
cache=$(cd "$1" && pwd)
prefix=$cache/prefix
jobs=${VEXAR_JOBS:-4}

say() { echo "windows deps: $*"; }
die() { echo "windows deps: $*" >&2; exit 1; }

for tool in x86_64-w64-mingw32-g++-posix cmake ninja dpkg-source apt-get; do
  command -v "$tool" >/dev/null || die "$tool is missing (apt-get install g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev)"
done

# The recipe: this script and the toolchain. A change to either builds everything again.
recipe=$(cat "$0" "$toolchain" | sha256sum | cut -c1-16)

# --- Source packages -----------------------------------------------------------------------

have_deb_src() {
  local found
  found=$(apt-cache showsrc zlib 2>/dev/null | grep -c '^Package: zlib$' || true)
  [ "$found" -gt 0 ]
}

# apt knows source packages only from deb-src lines. Where there are none, they are added for
# the Debian release this machine runs (the same mirrors as its deb lines), as root.
add_deb_src() {
  local codename list=/etc/apt/sources.list.d/vexar-deb-src.sources
  [ "$(id -u)" -eq 0 ] || die "apt has no deb-src lines, so it cannot fetch source packages.
  As root, add deb-src lines for this Debian release (or run this script as root once, which
  adds $list), then run apt-get update."
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || die "cannot tell this Debian release's code name from /etc/os-release"
  say "adding deb-src lines for $codename to $list"
  {
    # deb822 files: every deb stanza of this release, as deb-src.
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] && [ "$file" != "$list" ] || continue
      awk -v codename="$codename" '
        function flush() {
          if (stanza != "" && deb && suite_ok) { sub(/\n$/, "", stanza); print stanza "\n" }
          stanza = ""; deb = 0; suite_ok = 0
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        /^Types:/ { if ($0 ~ /[ \t]deb([ \t]|$)/) deb = 1; stanza = stanza "Types: deb-src\n"; next }
        /^Suites:/ {
          for (i = 2; i <= NF; i++) if ($i == codename || index($i, codename "-") == 1) suite_ok = 1
        }
        /^Enabled:[ \t]*no/ { deb = 0 }
        { stanza = stanza $0 "\n" }
        END { flush() }' "$file"
    done
    # One-line lists: "deb [options] URI SUITE COMPONENTS...".
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$file" ] || continue
      awk -v codename="$codename" '
        $1 == "deb" {
          i = 2; opts = ""
          if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) opts = opts " " $(i++); opts = opts " " $(i++) }
          uri = $(i++); suite = $(i++); comps = ""
          while (i <= NF) comps = comps " " $(i++)
          if (suite != codename && index(suite, codename "-") != 1) next
          print "Types: deb-src\nURIs: " uri "\nSuites: " suite "\nComponents:" comps
          if (opts ~ /signed-by=/) { match(opts, /signed-by=[^] ]*/); print "Signed-By: " substr(opts, RSTART + 10, RLENGTH - 10) }
          print ""
        }' "$file"
    done
  } >"$list.new"
  [ -s "$list.new" ] || { rm -f "$list.new"; die "found no deb lines for $codename to add deb-src lines for"; }
  mv "$list.new" "$list"
  apt-get update -qq || die "apt-get update failed after adding $list"
}

# Fetches and unpacks one source package at its pinned version into CACHE/sources/NAME.
fetch() {
  local package=$1 version=$2 downloads=$cache/sources/downloads dsc unpacked got
  mkdir -p "$downloads"
  dsc=$(ls "$downloads/${package}_${version#*:}.dsc" 2>/dev/null || true)
  if [ -z "$dsc" ]; then
    say "fetching the Debian source package $package $version"
    if ! (cd "$downloads" && apt-get source -qq --download-only "$package=$version") \
      >"$cache/sources/$package.log" 2>&1; then
      cat "$cache/sources/$package.log" >&2
      die "cannot fetch $package $version. The archive offers:
$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: /  /p' | sort -u)
  If the version pinned in $0 is gone, check the new one and change the pin."
    fi
    dsc=$downloads/${package}_${version#*:}.dsc
  fi
  # A newer version than the pin (a security or point release since) is worth a look.
  local offered newest=$version
  for offered in $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p'); do
    if dpkg --compare-versions "$offered" gt "$newest"; then newest=$offered; fi
  done
  [ "$newest" = "$version" ] ||
    say "note: the archive has $package $newest, newer than the pinned $version"
  got=$(sed -n 's/^Version: //p' "$dsc")
  [ "$got" = "$version" ] || die "$dsc is version $got, but $version is pinned"
  unpacked=$cache/sources/$package
  rm -rf "$unpacked"
  dpkg-source --no-check -x "$dsc" "$unpacked" >"$cache/sources/$package.unpack.log" 2>&1 ||
    { cat "$cache/sources/$package.unpack.log" >&2; die "cannot unpack $dsc"; }
  got=$(dpkg-parsechangelog -l "$unpacked/debian/changelog" -S Version)
  [ "$got" = "$version" ] || die "$package unpacked as version $got, but $version is pinned"
}

# --- Builds ---------------------------------------------------------------------------------

cmake_build() {  # SOURCE_DIR BUILD_DIR CMAKE_ARGS...
  local source=$1 build=$2
  shift 2
  rm -rf "$build"
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVEXAR_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    "$@" >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; die "cannot configure $source"; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; die "cannot build $source"; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; die "cannot install $source"; }
}

build_zlib() {
  # zlib's own configure knows mingw; the Windows resource file its CMake build wants is not in
  # Debian's source.
  # The program names no folder of this machine: the source's is "." in it (as the toolchain
  # does for the CMake builds).
  local source=$cache/sources/zlib
  (cd "$source" && CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
    CFLAGS="-O2 -ffile-prefix-map=$source=." \
    AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib \
    ./configure --static --prefix="$prefix" && make -j "$jobs" libz.a && make install) \
    >"$cache/build-zlib.log" 2>&1 || { tail -30 "$cache/build-zlib.log" >&2; die "cannot build zlib"; }
}

build_libpng1.6() {
  cmake_build "$cache/sources/libpng1.6" "$cache/build-libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a"
}

build_libsdl2() {
  cmake_build "$cache/sources/libsdl2" "$cache/build-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
}

mkdir -p "$cache/sources" "$prefix/licences"
rebuilt=0
for pin in "${PINNED[@]}"; do
  read -r package version <<<"$pin"
  stamp=$prefix/.built-$package
  # Once one library is built again, those after it (which use it) are too.
  if [ "$rebuilt" -eq 0 ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version $recipe" ]; then
    continue
  fi
  rebuilt=1
  have_deb_src || add_deb_src
  fetch "$package" "$version"
  say "building $package $version for Windows"
  "build_$package"
  cp "$cache/sources/$package/debian/copyright" "$prefix/licences/$package.txt"
  echo "$version $recipe" >"$stamp"
done
# toml++: its headers, used header-only, with a CMake package file as find_package wants it.
read -r package version <<<"$PINNED_HEADERS"
stamp=$prefix/.built-$package
if [ "$(cat "$stamp" 2>/dev/null)" != "$version $recipe" ]; then
  got=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true)
  [ -n "$got" ] || die "$package is not installed (apt-get install $package)"
  [ "$got" = "$version" ] || die "$package is version $got here, but $version is pinned in $0"
  rm -rf "$prefix/include/toml++" && cp -r /usr/include/toml++ "$prefix/include/"
  mkdir -p "$prefix/lib/cmake/tomlplusplus"
  cat >"$prefix/lib/cmake/tomlplusplus/tomlplusplusConfig.cmake" <<'CMAKE'
# toml++ as a header-only library (from Debian's libtomlplusplus-dev).
if(NOT TARGET tomlplusplus::tomlplusplus)
  get_filename_component(prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
  set_target_properties(tomlplusplus::tomlplusplus PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS "TOML_HEADER_ONLY=1")
endif()
CMAKE
  cat >"$cache/toml-version.cmake" <<'CMAKE'
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${FILE} VERSION ${VERSION} COMPATIBILITY SameMajorVersion
                                 ARCH_INDEPENDENT)
CMAKE
  cmake -DFILE="$prefix/lib/cmake/tomlplusplus/tomlplusplusConfigVersion.cmake" \
    -DVERSION="${version%%+*}" -P "$cache/toml-version.cmake"
  cp "/usr/share/doc/$package/copyright" "$prefix/licences/tomlplusplus.txt"
  echo "$version $recipe" >"$stamp"
fi
say "ready in $prefix"
