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

# What building the game needs.
VEXAR_BUILD_PACKAGES=(cmake g++ ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev
                      libtomlplusplus-dev)
# What the tests need on top: GoogleTest, Google Benchmark, the PC font's source, a virtual
# display with a key sender and xprop for the window tests, sox to measure recorded sound,
# python3 for the tests' small readers of PNG and X screen files, the validators of the install
# check, Emscripten and Chromium for the browser test.
VEXAR_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev console-data xvfb xauth xdotool
                     x11-utils sox python3 appstream desktop-file-utils man-db emscripten chromium
                     brotli)
# What ./package needs on top of the build: lintian and dpkg-dev for the Debian package; the
# mingw-w64 cross compiler, zip and python3 for the Windows zip; wine64 for its test.
VEXAR_PACKAGE_DEB_PACKAGES=(lintian dpkg-dev file)
VEXAR_PACKAGE_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev python3 zip libtomlplusplus-dev)
VEXAR_PACKAGE_WINE_PACKAGES=(wine64)
