# Shared by the package tests: sourced, not run. Each says what went wrong as one line
# `FAIL TEST: ...` and exits 1, or why it cannot run here as `SKIP TEST: ...` and exits 77.

# package_test_start TEST USAGE COUNT "$@": the test's name for its lines, here (its folder) and
# root (the source tree's); with other than COUNT arguments, the usage and exit status 2.
package_test_start() {
  test_name=$1
  local usage=$2 count=$3
  shift 3
  here=$(cd "$(dirname "$0")" && pwd)
  root=$(cd "$here/../.." && pwd)
  [ $# -eq "$count" ] || { echo "usage: $usage" >&2; exit 2; }
}
fail() { echo "FAIL $test_name: $*" >&2; exit 1; }
skip() { echo "SKIP $test_name: $*"; exit 77; }
