#!/usr/bin/env bash
# The port menu in the real window, as a player uses it: F1, down to Display, Enter, down to
# Palette, round to amber, ESC, ESC. The window shows the menu over the picture and then the
# picture in amber, F12 writes the game's screen in amber (never the menu), the settings file
# has exactly one line changed, and the next start is amber again. Pause shows "Paused" over the
# picture. A settings file that does not parse is never written, and Quit VEXAR ends the game
# with status 0. A picture of the open menu is kept as port-menu.png, to look at.
#
#   settings_menu.sh VEXAR_BINARY OUTDIR
set -euo pipefail
. "$(dirname "$0")/lib.bash"
window_test_start "$0" "$@"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
cat >"$settings" <<'EOF'
# Written by hand: every byte but the palette's value stays.
version = 1

[display]
palette = "cga1"    # the game's own
scanlines = false

[sound]
volume = 80
EOF
cp "$settings" settings.before

# The colours of a palette, as the game's own PNG writer gives them (RRGGBB for 0-3).
palette_of() { python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pos = 8
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"PLTE":
        body = data[pos + 8:pos + 8 + length]
        print(" ".join(body[i:i + 3].hex().upper() for i in range(0, 12, 3)))
        break
    pos += 12 + length
PY
}
printf 'wait 1\nscreenshot amber.png\n' >amber.vxs
"$binary" --headless --palette amber --script amber.vxs || fail "no amber screenshot headless"
amber=$(palette_of amber.png)
read -r _ amber_cyan amber_magenta _ <<<"$amber"
log "amber: $amber"

# How many pixels of the window's rectangle X0,Y0-X1,Y1 are not black (text drawn there).
lit_in() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  python3 - "$out/Xvfb_screen0" "$X" "$Y" "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
start, line = fields[0] + 12 * fields[19], fields[12]
dx, dy = int(sys.argv[2]), int(sys.argv[3])
x0, x1 = int(sys.argv[4]) + dx, int(sys.argv[6]) + dx
y0, y1 = int(sys.argv[5]) + dy, int(sys.argv[7]) + dy
print(sum(1 for y in range(y0, y1) for x in range(x0, x1)
          if data[start + y * line + 4 * x:][:3] != b"\0\0\0"))
PY
}

# The window at 960 x 720 shows the picture 3 x 3.6: picture pixel (X, Y) at about (3X+1, 3.6Y+1).
# The menu's frame: cyan at picture x 4, magenta at x 6, down the left side.
frame_at() { window_pixel 13 361; }

start_window --stats
menu=$(wait_for_menu)
[ "$(palette_of "$menu")" = "000000 00AAAA AA00AA AAAAAA" ] || fail "F12 is not in cga1 at first"
[ "$(window_pixel 601 232)" = AA00AA ] || fail "the window does not show the magenta underline"
before_frame=$(frame_at)

press F1
wait_window 20 "F1: no menu frame in the window" 13,361=00AAAA
keep_window() {  # OUT.png: the window as the screen shows it
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  python3 "$here/xwd_to_png.py" "$out/Xvfb_screen0" "$1" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
keep_window port-menu.png
log "the open menu: $out/port-menu.png"
# The menu is on the overlay, never in the game's screen: F12 shows the options menu as it
# stood, still (the game is held), without the menu's frame.
shot=$(screenshot)
[ "$(pixel "$shot" 4,100)" = "$(pixel "$menu" 4,100)" ] || fail "F12 with the menu open shows it"
[ "$(digest "$(screenshot)")" = "$(digest "$shot")" ] || fail "the game moved while the menu was open"

press Down Return Down Down Down
press Left
press Left
wait_window 20 "the menu's frame is not amber's $amber_cyan" "13,361=$amber_cyan"
keep_window port-menu-display.png
press Escape
press Escape
wait_window 20 "the menu did not close" "13,361=$before_frame"
wait_window 20 "the window does not show amber's $amber_magenta" "601,232=$amber_magenta"
shot=$(screenshot)
[ "$(palette_of "$shot")" = "$amber" ] || fail "F12 is not in amber: $(palette_of "$shot")"
case $shot in "$out/pictures/VEXAR/vexar-"*.png) ;; *) fail "F12 wrote $shot" ;; esac

# Exactly one line changed, and it is the palette's.
wait_until 20 "the palette was not saved" grep -q '^palette = "amber"' "$settings"
changed=$(diff settings.before "$settings" | grep -c '^[<>]' || true)
[ "$changed" = 2 ] && grep -qx 'palette = "amber"    # the game'"'"'s own' "$settings" ||
  fail "the settings file changed otherwise: $(diff settings.before "$settings")"

# Pause: "Paused" in a box over the middle of the picture (its cyan frame at picture x 124),
# gone again after Pause; never in the game's screen.
press Pause
wait_window 20 "no Paused box" "373,361=$amber_cyan"
press Pause
wait_until 20 "Pause did not resume (the title still says paused)" eval '! title_has paused'
shot=$(screenshot)
read -r -a colours <<<"$amber"
wait_window 20 "the Paused box stayed after Pause" "373,361=${colours[$(pixel "$shot" 124,100)]}"

# Quit VEXAR, at the bottom of the main page: one up from Resume.
press F1
press Up Return
wait_for_exit 0
grep -q 'frames presented' vexar.stdout || fail "Quit VEXAR did not end the run as a close does"

# The next start is amber, from the file.
mv vexar.stdout first.stdout
mv vexar.stderr first.stderr
"$binary" --show-settings | grep -qxF "palette = \"amber\"  # $settings:5" ||
  fail "--show-settings: $("$binary" --show-settings | grep palette)"
start_window
shot=$(screenshot)
[ "$(palette_of "$shot")" = "$amber" ] || fail "the next start is not amber"
press F1
press Up Return
wait_for_exit 0

# A file that does not parse: one warning, the defaults, and a change in the menu is the run's
# only; the file stays as the player left it.
printf '[display]\npalette = "amber\n' >"$settings"
cp "$settings" broken.before
mv vexar.stdout second.stdout
mv vexar.stderr second.stderr
start_window
press F1
wait_window 20 "F1: no menu frame in the window" 13,361=00AAAA
says_cannot_save() { [ "$(lit_in 48 634 900 659)" -gt 50 ]; }
wait_until 20 "the menu does not say the settings cannot be saved" says_cannot_save
keep_window port-menu-blocked.png
press Down Return Down Down Down Left
# The change is the run's all the same: the frame in the last palette's colour, not cga1's.
wait_window 20 "the palette did not change in a run with a broken file" 13,361!=00AAAA \
  13,361!=000000
press Escape Escape
press F1
press Up Return
wait_for_exit 0
cmp -s broken.before "$settings" || fail "a file that did not parse was written"
[ "$(grep -c 'vexar.toml:2' vexar.stderr)" = 1 ] || fail "not one warning: $(cat vexar.stderr)"
log "passed"
