# Sourced by ./play and ./test: makes sure the Debian packages named are installed.
#
#   need_packages PKG...   installs the missing ones with apt-get (as root) or sudo apt-get;
#                          where neither works, prints the exact command and fails.

need_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -qq && DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
  else
    echo "Missing packages. Please run:  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# The Build-Depends of debian/control, the one list of what building needs, one name a line:
#   build_depends build   what every build needs (debhelper aside, which only the package uses)
#   build_depends check   those marked <!nocheck>: what the tests the package build runs need
build_depends() {
  local control
  control=$(dirname "${BASH_SOURCE[0]}")/../debian/control
  [ -f "$control" ] || { echo "no $control" >&2; return 1; }
  awk -v want="$1" '
    field && /^[^ \t]/ { field = 0 }
    /^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, "") }
    field { text = text " " $0 }
    END {
      count = split(text, items, ",")
      for (i = 1; i <= count; i++) {
        item = items[i]
        sub(/^[ \t]+/, "", item)
        if (item == "") continue
        split(item, words, /[ \t(<[]+/)
        if (words[1] == "debhelper-compat") continue
        if ((want == "check") == (item ~ /<!nocheck>/)) print words[1]
      }
    }' "$control"
}

# What building the game needs: the C++ compiler (build-essential, which Build-Depends never
# names) and the Build-Depends.
mapfile -t VEXAR_BUILD_PACKAGES < <(echo g++; build_depends build)
# What the tests need on top: those the package build's tests need (GoogleTest, the PC font's
# source, a virtual display with a key sender and xprop for the window tests, sox to measure
# recorded sound, python3 for the tests' small readers of PNG and X screen files, the validators
# of the install check), and those only ./test runs: Google Benchmark, Emscripten and Chromium
# for the browser test, RetroArch (and the D-Bus session it wants) for the libretro core's.
mapfile -t VEXAR_CHECK_PACKAGES < <(build_depends check)
VEXAR_TEST_PACKAGES=("${VEXAR_CHECK_PACKAGES[@]}" libbenchmark-dev emscripten chromium brotli
                     node-terser retroarch dbus)
# What ./package needs on top of the build: debhelper, dpkg-dev and lintian for the Debian
# package (whose build runs the tests: the check packages too); the mingw-w64 cross compiler,
# zip and python3 for the Windows zip; wine64 for its test.
VEXAR_PACKAGE_DEB_PACKAGES=(debhelper dpkg-dev lintian file xz-utils)
VEXAR_PACKAGE_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev python3 zip libtomlplusplus-dev)
VEXAR_PACKAGE_WINE_PACKAGES=(wine64)
