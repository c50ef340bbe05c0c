#!/usr/bin/env bash
# The folder tree is the layer diagram: every #include runs downward. Checks every C++ file of
# the source tree against the rules and prints each include that breaks one.
#
#   check-layers.sh SOURCE_DIR
set -uo pipefail
root=${1:?usage: check-layers.sh SOURCE_DIR}
cd "$root" || exit 2

status=0
# includes GREP_OPTION PATTERN FOLDER...: the includes of a header matching PATTERN in the C++
# files under the FOLDERs, as grep GREP_OPTION (-n the lines, -l the files) prints them.
includes() {
  local option=$1 pattern=$2
  shift 2
  grep -r "$option" -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$@" \
    --include='*.h' --include='*.cpp' 2>/dev/null
}
# report WHY HITS: a rule broken by HITS (none: kept).
report() {
  [ -n "$2" ] || return 0
  echo "$1:"
  echo "$2" | sed 's/^/  /'
  status=1
}
# rule FOLDER PATTERN WHY: no file under FOLDER includes a header matching PATTERN.
rule() {
  [ -d "$1" ] || return 0
  report "$3" "$(includes -n "$2" "$1")"
}
# only_under FOLDER PATTERN WHY: no file of the tree outside FOLDER includes a header matching
# PATTERN.
only_under() {
  report "$3" "$(includes -l "$2" game port backends app | grep -v "^$1/")"
}

rule game 'port/|backends/|app/|SDL' "game/ includes the port, a backend, the program or SDL"
rule port 'backends/|app/|SDL' "port/ includes a backend, the program or SDL"
# The script language and capsules stand on the game, sessions, the display and files, and
# under every backend; no other port folder uses them.
rule port/script 'port/(settings|sound|menu|input|realtime)/' \
  "port/script includes a port folder other than session, display and files"
for folder in port/*/; do
  folder=${folder%/}
  [ "$folder" = port/script ] || [ "$folder" = port/play ] && continue
  rule "$folder" 'port/script/' "$folder includes port/script, which stands above it"
done
# What a player does around the game (saves and scores, practice) stands on the script
# language, the menu, sessions and files, for every host; nothing else under port/ uses it.
rule port/play 'port/(realtime|sound|input|display)/' \
  "port/play includes a port folder other than script, menu, session, settings and files"
for folder in port/*/; do
  folder=${folder%/}
  [ "$folder" = port/play ] && continue
  rule "$folder" 'port/play/' "$folder includes port/play, which stands above it"
done
rule backends/headless 'backends/(sdl|web)/|app/|SDL' "the headless backend includes another backend or SDL"
rule backends/web 'backends/(sdl|headless)/|app/|SDL' "the web backend includes another backend or SDL"
rule backends/sdl 'backends/(web|headless)/|app/' "the window backend includes another backend or the program"
rule backends/libretro 'backends/(sdl|web|headless)/|app/|SDL' "the libretro core includes another backend, the program or SDL"
rule game/pc 'game/(images|flow|frontend|play|sector)' "game/pc includes the game above it"
rule game/pc '(port|backends|app)/' "game/pc includes the port"
rule game/images 'game/(flow|frontend|play|sector)' "game/images includes a layer above it"
rule game/flow 'game/(frontend|play|sector)' "game/flow includes a screen (modules declare their scenes)"
rule game/play 'game/(frontend|sector)' "game/play includes a sector or the front end"
rule game/frontend 'game/(play|sector)' "game/frontend includes play or a sector"
for n in 1 2 3; do
  others=$(echo 1 2 3 | tr ' ' '\n' | grep -v "$n" | tr '\n' '|' | sed 's/|$//')
  rule "game/sector$n" "game/(sector($others)|frontend)/" "sector $n includes another sector or the front end"
done
# SDL is seen only by the window backend.
only_under backends/sdl 'SDL' "SDL is included outside backends/sdl"
# The libretro API is seen only by the core and the tests' frontend.
only_under backends/libretro 'backends/libretro/' \
  "the libretro core's headers are included outside backends/libretro"
[ "$status" -eq 0 ] && echo "layers: every include runs downward"
exit "$status"
