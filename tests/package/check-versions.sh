#!/usr/bin/env bash
# Every file that names the game's version names the project's: the Debian changelog's newest
# entry, the AppStream metainfo's newest release and the manual pages' headers. A version bump
# that misses one fails here, before ./package deb would.
#
#   check-versions.sh SOURCE_DIR VERSION
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: check-versions.sh SOURCE_DIR VERSION" >&2; exit 2; }
source=$1 version=$2
status=0
check() {  # FILE WHAT FOUND
  if [ "$3" != "$version" ]; then
    echo "FAIL package.versions: $1: $2 is '${3}', the project is $version" >&2
    status=1
  fi
}
check debian/changelog "the newest entry" \
  "$(sed -n '1s/^vexar (\([^)]*\)) .*/\1/p' "$source/debian/changelog")"
check data/org.vexar.vexar.metainfo.xml "the newest release" \
  "$(grep -o '<release version="[^"]*"' "$source/data/org.vexar.vexar.metainfo.xml" | head -1 |
     sed 's/.*version="//; s/"$//')"
check docs/vexar.6 "the header's version" \
  "$(sed -n 's/^\.TH [^"]*"vexar \([^"]*\)".*/\1/p' "$source/docs/vexar.6")"
check docs/vexar-script.5 "the header's version" \
  "$(sed -n 's/^\.TH [^"]*"vexar \([^"]*\)".*/\1/p' "$source/docs/vexar-script.5")"
[ "$status" -eq 0 ] && echo "package.versions: every file names version $version"
exit "$status"
