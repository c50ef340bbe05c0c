#!/usr/bin/env python3
"""Writes the end-to-end scripts of sector 3 and the ending (sector3_*.vxs, ending_*.vxs).

There is no shortcut into sector 3: every script plays sectors 1 and 2 through at Slow speed
with one scripted route, then its own case. The route is a string of one key per play-loop pass
('.' for none, '_' for SPACE, 'E' for ESC); the comments give the pass numbers and where the
hero stands. Run it from anywhere after changing the route or a case:

    tests/e2e/sector3_scripts.py
"""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent

# Sector 1, passes 1-255. Sound effects do not change the passes.
ROUTE_THROUGH_SECTOR1 = "".join([
    # Sector 1, room 1: the disk at 70, over the gap, over the bug onto the disk at 210.
    "o....",            # 1-5: walk left to 70 (disk)
    "p" + "." * 14,     # 6-20: walk right to 100
    "_",                # 21: jump the gap, 100 -> 132
    "." * 19,           # 22-40: let the bug come closer
    "p" + "." * 22,     # 41-63: walk to 178
    "_",                # 64: jump over the bug onto the disk at 210
    "p" + "." * 49,     # 65-114: walk to 310
    "_",                # 115: vaporize to room 2 (310, 134)
    # Room 2: left over three gaps, the disk at 160, the chamber at 100 behind the bug.
    "o" + "." * 29,     # 116-145: walk to 250
    "_",                # 146: jump 250 -> 218
    "o" + "." * 8,      # 147-155: walk to 200
    "_",                # 156: jump 200 -> 168
    "o" + "." * 7,      # 157-164: walk to 152 (disk at 160)
    "_",                # 165: jump 152 -> 120
    "." * 18,           # 166-183: wait for the bug to turn and head left
    "o" + "." * 8,      # 184-192: follow it to 102
    "q",                # 193: step to 100
    "_",                # 194: vaporize to room 3 (100, 74)
    # Room 3: right over three gaps, the disk at 300, out at 310.
    "p_",               # 195-196: 102, jump 102 -> 134
    "p..",              # 197-199: walk to 140
    "_",                # 200: jump 140 -> 172
    "p" + "." * 23,     # 201-224: walk to 220
    "_",                # 225: jump 220 -> 252
    "p" + "." * 28,     # 226-254: walk to 310 (disk at 300)
    "_",                # 255: leave for sector 2
])
# Sector 2, passes 256-516.
ROUTE_THROUGH_SECTOR2 = "".join([
    # Sector 2, room 21: the disk at 68, then off the ledge's end at 102.
    "o" + "." * 5,      # 256-261: walk to 68 (disk)
    "p" + "." * 16,     # 262-278: walk to 102 and drop onto the bottom floor
    # Room 22: right over three gaps, the disk at 290, the chamber at 310.
    "p_",               # 279-280: 104, jump 104 -> 136
    "p...",             # 281-284: walk to 144
    "_",                # 285: jump 144 -> 176
    "p" + "." * 21,     # 286-307: walk to 220
    "_",                # 308: jump 220 -> 252
    "p" + "." * 28,     # 309-337: walk to 310 (disk at 290)
    "_",                # 338: vaporize to room 23 (310, 134)
    # Room 23: left past the disk at 300, over the bug, to the chamber at 252.
    "o" + "." * 7,      # 339-346: walk to 294 (disk at 300)
    "_",                # 347: jump over the bug, 294 -> 262
    "o...q",            # 348-352: walk to 254, step to 252
    "_",                # 353: vaporize to room 24 (252, 74)
    # Room 24: over the bug onto the disk at 230, back over it, out at 310.
    "p...w",            # 354-358: walk to 262
    "." * 20,           # 359-378: let the bug come closer
    "o",                # 379: 260, walking left
    "_",                # 380: jump over the bug, 260 -> 228
    "w",                # 381: step onto the disk at 230
    "." * 109,          # 382-490: the bug turns at 310 and comes back
    "p_",               # 491-492: 232, jump over it, 232 -> 264
    "p" + "." * 22,     # 493-515: walk to 310
    "_",                # 516: leave for sector 3
])
SECTOR2_FIRST_PASS = len(ROUTE_THROUGH_SECTOR1) + 1  # 256
SECTOR3_FIRST_PASS = SECTOR2_FIRST_PASS + len(ROUTE_THROUGH_SECTOR2)  # 517

# The same at Fast speed: the bugs move twice as far, so the timings differ.
FAST_THROUGH_SECTOR1 = "".join([
    "o....",            # 1-5: walk left to 70 (disk)
    "p" + "." * 14,     # 6-20: walk right to 100
    "_",                # 21: jump the gap, 100 -> 132
    "p" + "." * 9,      # 22-31: walk to 152
    "_",                # 32: jump over the bug, 152 -> 184
    "p" + "." * 62,     # 33-95: walk to 310 (disk at 210)
    "_",                # 96: vaporize to room 2 (310, 134)
    "o" + "." * 29,     # 97-126: walk to 250
    "_",                # 127: jump 250 -> 218
    "o" + "." * 8,      # 128-136: walk to 200
    "_",                # 137: jump 200 -> 168
    "o" + "." * 7,      # 138-145: walk to 152 (disk at 160)
    "_",                # 146: jump 152 -> 120, just behind the bug heading left
    "o" + "." * 8,      # 147-155: follow it to 102
    "q",                # 156: step to 100
    "_",                # 157: vaporize to room 3 (100, 74)
    "p_",               # 158-159: 102, jump 102 -> 134
    "p..",              # 160-162: walk to 140
    "_",                # 163: jump 140 -> 172
    "p" + "." * 23,     # 164-187: walk to 220
    "_",                # 188: jump 220 -> 252
    "p" + "." * 28,     # 189-217: walk to 310 (disk at 300)
    "_",                # 218: leave for sector 2
])
FAST_THROUGH_SECTOR2 = "".join([
    "o" + "." * 5,      # 219-224: walk to 68 (disk)
    "p" + "." * 16,     # 225-241: walk to 102 and drop onto the bottom floor
    "p_",               # 242-243: 104, jump 104 -> 136
    "p...",             # 244-247: walk to 144
    "_",                # 248: jump 144 -> 176
    "p" + "." * 21,     # 249-270: walk to 220
    "_",                # 271: jump 220 -> 252
    "p" + "." * 28,     # 272-300: walk to 310 (disk at 290)
    "_",                # 301: vaporize to room 23 (310, 134)
    "o....",            # 302-306: walk to 300 (disk)
    "_",                # 307: jump over the bug, 300 -> 268
    "o" + "." * 6,      # 308-314: walk to 254
    "q",                # 315: step to 252
    "_",                # 316: vaporize to room 24 (252, 74)
    "o",                # 317: 250, walking left
    "_",                # 318: jump over the bug, 250 -> 218
    "p....",            # 319-323: walk to 228
    "w",                # 324: step onto the disk at 230
    "." * 47,           # 325-371: the bug turns at 310 and comes back
    "p_",               # 372-373: 232, jump over it, 232 -> 264
    "p" + "." * 22,     # 374-396: walk to 310
    "_",                # 397: leave for sector 3
])
FAST_SECTOR2_FIRST_PASS = len(FAST_THROUGH_SECTOR1) + 1  # 219
FAST_SECTOR3_FIRST_PASS = FAST_SECTOR2_FIRST_PASS + len(FAST_THROUGH_SECTOR2)  # 398

# Sector 3 from its first pass: the ledge, the floor, the platform.
LEDGE_TO_FLOOR = "".join([
    "p...",             # 517-520: walk right to 88
    ".",                # 521: 90 (disk)
    "o" + "." * 8,      # 522-530: walk back to 72
    "q",                # 531: step to 70
    "_",                # 532: vaporize to the floor (90, 174)
])
# Leaving the ledge's disk behind: straight to the chamber.
LEDGE_TO_FLOOR_WITHOUT_ITS_DISK = "".join([
    "o...",             # 517-520: walk left to 72
    "q",                # 521: step to 70
    "_",                # 522: vaporize to the floor (90, 174)
])
# Timed from the arrival on the floor, where both bugs start afresh.
FLOOR_TO_PLATFORM = "".join([
    "p...",             # walk to 98 (disk)
    ".",                # 100
    "_",                # jump 100 -> 132
    "p...",             # walk to 140
    "_",                # jump 140 -> 172
    "p...",             # walk to 180
    "_",                # jump 180 -> 212
    "p" + "." * 8,      # walk to 230
    "_",                # jump 230 -> 262
    "p" + "." * 8,      # walk to 280 (disk) as the second bug turns back
    "_",                # jump over it, coming down on 310: vaporize to (277, 96)
])
PLATFORM_TO_CHAMBER = "".join([
    "o......",          # walk left to 263 (disk at 271)
    "q",                # step to 261
])

KEY_NAMES = {"_": "SPACE", "E": "ESC"}


def play(route, first_pass):
    """Script lines that play `route` from the start of pass `first_pass` and stop at the start
    of the pass after it."""
    lines = []
    current = first_pass
    for offset, key in enumerate(route):
        if key == ".":
            continue
        target = first_pass + offset
        if target > current:
            lines.append(f"frames {target - current}")
            current = target
        lines.append(f"key {KEY_NAMES.get(key, key)}")
    end = first_pass + len(route)
    if end > current:
        lines.append(f"frames {end - current}")
    return lines


def start(sound_on, fast):
    """From the credits screen into a game; stops at the start of sector 3's first pass."""
    lines = ["key ENTER", "until scene = menu within 120"]
    if not sound_on:
        lines += ["key E", "wait 1", 'expect text 12 15 "E...Sound Effects      Off"']
    if fast:
        lines += ["key S", "wait 1", 'expect text 13 15 "S...Speed             Fast"']
    sector1, sector2 = (FAST_THROUGH_SECTOR1, FAST_THROUGH_SECTOR2) if fast else (
        ROUTE_THROUGH_SECTOR1, ROUTE_THROUGH_SECTOR2)
    lines += ["key p", "frames 1"]
    lines += play(sector1, 1)
    lines += ["expect scene = sector2", "expect lives = 2", "expect room = 21"]
    lines += play(sector2, len(sector1) + 1)
    lines += ["expect scene = sector3", "expect lives = 2",
              f"expect frame = {len(sector1) + len(sector2) + 1}"]
    return lines


class Script:
    def __init__(self, name, comment, sound_on=False, golden_tones=False, fast=False):
        self.name = name
        self.lines = [f"# {line}" if line else "#" for line in comment.strip().split("\n")]
        self.lines.append("# Generated by sector3_scripts.py from its route through sectors 1 and 2.")
        if golden_tones:
            self.lines.append("# golden-tones")
        self.lines += start(sound_on, fast)
        self.next_pass = FAST_SECTOR3_FIRST_PASS if fast else SECTOR3_FIRST_PASS

    def play(self, route):
        self.lines += play(route, self.next_pass)
        self.next_pass += len(route)
        return self

    def add(self, *lines):
        self.lines += lines
        return self

    def write(self):
        (HERE / f"{self.name}.vxs").write_text("\n".join(self.lines) + "\n")


def to_platform(script, ledge=LEDGE_TO_FLOOR):
    script.play(ledge)
    script.add("expect room = 32", "expect heroX = 90")
    script.play(FLOOR_TO_PLATFORM)
    script.add("expect room = 33", "expect heroX = 277", "expect heroY = 96")
    return script


def main():
    Script("sector3_start", """
Sector 3 as it is set up: the banded globe with the prompt between its two beams (the right one
cut off at the screen's edge), the ledge with the hero, the floor with its four sparking gaps and
two bugs, the platform, the three chambers and the four disk codes.
""").add(
        "expect room = 31", "expect heroX = 80", "expect heroY = 64", "expect bugX = 70",
        "expect diskCodes = 0", "expect power = 5000", "expect fallPending = 0",
        "expect pixel 200 134 = 2", "expect pixel 319 121 = 1", "expect pixel 195 94 = 3",
        "screenshot sector3-start.png",
    ).write()

    Script("sector3_ledge_fall", """
Walking right along the ledge: at x 100 the hero still stands; at 102 he falls in the same pass,
straight down to y 118, level with the beam, and loses a life. The sector starts again on the
ledge.
""").play("p" + "." * 9).add(
        "expect heroX = 100", "expect fallPending = 0", "expect lives = 2",
        "until lives = 1 within 10", f"expect frame = {SECTOR3_FIRST_PASS + 10}",
        "expect heroX = 102", "expect heroY = 118", "expect fallPending = 1",
        "frames 1", "expect scene = sector3", "expect room = 31", "expect heroX = 80",
        "expect heroY = 64", "expect fallPending = 0",
    ).write()

    after_step_off = SECTOR3_FIRST_PASS + len(LEDGE_TO_FLOOR) + len(FLOOR_TO_PLATFORM) + 2
    script = to_platform(Script("sector3_platform_fall", """
Stepping off the platform: room 33 sees the hero at 281 at the end of the pass, and the fall comes
in the next pass after its walking step, even though the player walks back onto the platform in
it. The life is lost at y 118 and the sector starts again on the ledge with every disk code back.
"""))
    script.play("p.").add(
        "expect heroX = 281", "expect fallPending = 1", "expect lives = 2",
        "key o", "until lives = 1 within 10", f"expect frame = {after_step_off}",
        "expect heroX = 279", "expect heroY = 118",
        "frames 1", "expect room = 31", "expect heroX = 80", "expect diskCodes = 0",
        "expect diskInRoom = 1", "expect secondDiskInRoom = 1",
        # The ledge's disk code is drawn again, and the hero stands on the ledge.
        "expect pixel 90 65 = 2", "expect pixel 83 64 = 1",
    ).write()

    script = to_platform(Script("sector3_platform_jump_fall", """
A jump off the platform marks the fall inside the pass's playerFrame (the jump's own check sees
the hero past x 280), and the loop's fall test comes after it in the same pass: the jump runs to
its end at x 309 and the hero falls from there in the jump's own pass.
"""))
    script.play("p").add(
        "expect heroX = 279", "expect walkingRight = 1",
        "key SPACE", "until lives = 1 within 10", f"expect frame = {after_step_off - 1}",
        "expect heroX = 309", "expect heroY = 118",
    ).write()

    script = to_platform(Script("sector3_platform_fall_escape", """
ESC in the pass after the hero stepped off the platform: the fall (the loop's fourth step) comes
before the ESC test, so the life is lost first; ESC survives the restart, and the restarted
sector leaves for the menu in its first pass.
"""))
    script.play("p.").add(
        "expect fallPending = 1",
        "key ESC", "until lives = 1 within 10", f"expect frame = {after_step_off}",
        "expect heroX = 281", "expect heroY = 118", "expect quitToMenu = 1",
        "until scene = menu within 30", f"expect frame = {after_step_off + 1}",
        "expect lives = 1",
    ).write()

    Script("sector3_floor_bug", """
A hero who stays where he lands on the bottom floor (x 90) is hit once the first bug has reached
x 82: 90 - 82 < 10 and the standing hero is below the hit line.
""").play(LEDGE_TO_FLOOR).add(
        "expect room = 32", "expect heroX = 90", "expect heroY = 174", "expect bugX = 72",
        "expect secondBugX = 290", "until lives = 1 within 30", "expect bugX = 82",
        "expect heroX = 90", "frames 1", "expect room = 31",
    ).write()

    Script("sector3_chamber_jumps", """
Walking jumps that come down on a chamber spot. On the ledge, a jump to the left from 98 comes
down on 70, the spot, and ends there, but the same pass's step left takes the hero to 68 first:
no transfer. On the floor, the jump to the right from 280 comes down on 310 and ends there; the
step right from 310 is refused, so the SPACE still in the pass vaporizes him to the platform.
""").play("p" + "." * 9 + "o").add(
        "expect heroX = 98", "expect walkingLeft = 1",
    ).play("_").add(
        "expect room = 31", "expect heroX = 68", "expect lives = 2",
    ).play("w_").add(
        "expect room = 32", "expect heroX = 90",
    ).play(FLOOR_TO_PLATFORM[:-1]).add(
        "expect heroX = 280", "expect walkingRight = 1", "expect diskCodes = 3",
    ).play("_").add(
        "expect room = 33", "expect heroX = 277", "expect lives = 2",
    ).write()

    to_platform(Script("sector3_win_refused", """
With the ledge's disk code left behind only three codes can be collected: SPACE in the platform's
chamber at x 261 then does nothing but the jump it starts. The only way off the platform is a
fall, after which the sector starts again with all four disk codes.
"""), LEDGE_TO_FLOOR_WITHOUT_ITS_DISK).play(PLATFORM_TO_CHAMBER).add(
        "expect heroX = 261", "expect diskCodes = 3",
    ).play("_").add(
        "expect sector = 3", "expect room = 33", "expect heroX = 261", "expect lives = 2",
    ).play("o...").add(
        "expect heroX = 253", "expect fallPending = 0",
    ).play("q").add(
        "expect heroX = 251", "expect fallPending = 1", "expect lives = 2",
        "until lives = 1 within 10", "expect heroX = 251", "expect heroY = 118",
        "frames 1", "expect room = 31", "expect heroX = 80", "expect diskCodes = 0",
    ).write()

    Script("sector3_fast_floor_bug", """
At Fast speed the second floor bug moves 4 pixels a move and goes one move past its turn limit,
right onto the floor chamber's spot at x 310 (the hero waits safely at 232 meanwhile). A hero
standing in the chamber is hit as soon as the bug is back within reach: at 302, 8 pixels left of
him.
""", fast=True).play(LEDGE_TO_FLOOR).add(
        "expect room = 32", "expect heroX = 90", "expect gameSpeed = 2",
    ).play("".join([
        "p.....",           # walk to 102 (disk at 98)
        "_",                # jump 102 -> 134
        "p...",             # walk to 142
        "_",                # jump 142 -> 174
        "p...",             # walk to 182
        "_",                # jump 182 -> 214
        "p.......w",        # walk to 230, step to 232, between the last two gaps
        "." * 20,           # the second bug reaches the chamber's spot
    ])).add(
        "expect secondBugX = 310", "expect heroX = 232", "expect lives = 2",
    ).play("".join([
        "." * 28,           # it goes back to 266 and comes again
        "p_",               # 234, jump the last gap, 234 -> 266
        "p_",               # 268, jump over the bug, 268 -> 300
        "p....",            # walk into the chamber at 310
    ])).add(
        "expect heroX = 310", "expect walkingRight = 1", "expect lives = 2",
        "until lives = 1 within 10", "expect secondBugX = 302", "expect heroX = 310",
        "expect heroY = 174",
    ).write()

    win = PLATFORM_TO_CHAMBER
    script = to_platform(Script("ending_sound_off", """
The win and the ending with sound effects off: SPACE at x 261 with four codes pays the POWER
bonus and wipes the play area; the ending shows the prompt ledge, "A>", the three bugs dropping
off (rightmost first), the hero beside the prompt and the title stack with "II" and
"COMING SOON!", then the hero dances all 103 steps silently and fast, up to y 67 and back to 78;
then the play area is wiped and the next lap starts in sector 1 with the score and lives kept.
"""))
    script.play(win).add(
        "expect diskCodes = 4", "expect heroX = 261", "key SPACE",
        "until scene = ending within 30", "expect sector = 4", "expect score = 85000",
        "expect lives = 2",
        # The dance begins once the three bugs have fallen: the hero is put back at (180, 78).
        "until heroX = 180 within 30",
        'expect text 11 20 "A>"', 'expect text 19 37 "II"', 'expect text 23 25 "COMING SOON!"',
        "expect pixel 90 72 = 0", "expect pixel 101 190 = 0",
        "screenshot ending-before-dance.png",
        "until heroY = 67 within 5", "until scene = sector1 within 5",
        "expect heroX = 180", "expect heroY = 78", "expect pixel 184 82 = 0",
        "frames 1", "expect sector = 1", "expect room = 1", "expect heroX = 80",
        "expect score = 85000", "expect lives = 2", "expect diskCodes = 0",
        "expect power = 5000", 'expect text 4 1 "0085000"',
    ).write()

    script = to_platform(Script("ending_sound_on", """
The ending with sound effects on: each bug falls with 119 falling tones, then the hero dances to
the title tune, note after note at its tempo 130 (the tone list is golden: its last part is the
bugs' falls and the tune's 47 notes, ending on a G of octave 0), reaching y 67 at the top of his
hops; then lap 2 starts in sector 1 with the score and the lives kept.
""", sound_on=True, golden_tones=True))
    script.play(win).add(
        "key SPACE", "until scene = ending within 30", "until heroX = 180 within 30",
        "until heroY = 67 within 5", "until scene = sector1 within 15",
        "expect heroY = 78", "frames 1", "expect sector = 1", "expect score = 85000",
        "expect lives = 2", "quit",
    ).write()


if __name__ == "__main__":
    main()
