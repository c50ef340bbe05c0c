#!/usr/bin/env bash
# What the desktop knows the window by: its class is the StartupWMClass of the desktop entry we
# install (so the task bar groups the window with its launcher), and its icon is the icon we
# install, pixel for pixel.
#
#   desktop.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"
command -v xprop >/dev/null || fail "xprop is missing (./test installs x11-utils)"
data=$here/../../data

export SDL_AUDIODRIVER=dummy
start_window --no-config
log "window $window"

entry_class=$(sed -n 's/^StartupWMClass=//p' "$data/org.vexar.vexar.desktop")
[ "$entry_class" = org.vexar.vexar ] ||
  fail "the desktop entry's StartupWMClass is '$entry_class', not its own name org.vexar.vexar"
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"$entry_class\", \"$entry_class\"" ] ||
  fail "the window's class is not the desktop entry's $entry_class: $class"

xprop -id "$window" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON >icon.txt
python3 "$here/wm_icon.py" "$data/icons/hicolor/128x128/apps/vexar.png" <icon.txt ||
  fail "the window does not show the game's icon"
log "class $entry_class, icon 128 x 128 as installed"
