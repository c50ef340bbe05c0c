#!/usr/bin/env python3
"""Writes the whole-game scripts: route_*.vxs (winning routes) and lose_*.vxs (losing routes).

A winning route plays from the credits through the menu, all three sectors without a lost life,
the win, the ending and the first passes of lap 2. The Slow route is the one of
sector3_scripts.py (imported, not copied); the Fast route is timed for bugs that step 2 pixels
and lives here. Routes are strings of one key per play-loop pass ('.' none, '_' SPACE, 'E' ESC).
Run it after changing a route or a check:

    tests/e2e/route_scripts.py          # rewrites the scripts
    tests/e2e/route_scripts.py --check  # fails if a script differs from what it would write
"""

import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import sector3_scripts as slow  # noqa: E402  (the Slow routes and the key-string player)

# Sector 1 at Fast, passes 1-239.
FAST_SECTOR1 = "".join([
    # Room 1: the bug comes left at 2 a pass; it is jumped as it closes in.
    "o....",            # 1-5: walk left to 70 (disk)
    "p" + "." * 14,     # 6-20: walk right to 100
    "_",                # 21: jump the gap, 100 -> 132
    "p" + "." * 9,      # 22-31: walk to 152; the bug is 32 to his right
    "_",                # 32: jump over it, 152 -> 184
    "p" + "." * 81,     # 33-114: walk to 310 past the disk at 210, the bug behind him
    "_",                # 115: vaporize to room 2 (310, 134)
    # Room 2: left over three gaps, the disk at 160, the chamber at 100 behind the bug.
    "o" + "." * 29,     # 116-145: walk to 250
    "_",                # 146: jump 250 -> 218
    "o" + "." * 8,      # 147-155: walk to 200
    "_",                # 156: jump 200 -> 168
    "o" + "." * 7,      # 157-164: walk to 152 (disk at 160)
    "_",                # 165: jump 152 -> 120
    "..",               # 166-167: the bug turns at 111 and heads left
    "o" + "." * 8,      # 168-176: follow it to 102
    "q",                # 177: step to 100
    "_",                # 178: vaporize to room 3 (100, 74)
    # Room 3: away from the bug at once, right over three gaps, the disk at 300, out at 310.
    "p_",               # 179-180: 102, jump 102 -> 134
    "p..",              # 181-183: walk to 140
    "_",                # 184: jump 140 -> 172
    "p" + "." * 23,     # 185-208: walk to 220
    "_",                # 209: jump 220 -> 252
    "p" + "." * 28,     # 210-238: walk to 310 (disk at 300)
    "_",                # 239: leave for sector 2
])
# Sector 2 at Fast, passes 240-415.
FAST_SECTOR2 = "".join([
    "o" + "." * 5,      # 240-245: walk to 68 (disk)
    "p" + "." * 16,     # 246-262: walk to 102 and drop onto the bottom floor
    "p_",               # 263-264: 104, jump 104 -> 136
    "p...",             # 265-268: walk to 144
    "_",                # 269: jump 144 -> 176
    "p" + "." * 21,     # 270-291: walk to 220
    "_",                # 292: jump 220 -> 252
    "p" + "." * 28,     # 293-321: walk to 310 (disk at 290)
    "_",                # 322: vaporize to room 23 (310, 134)
    # Room 23: the bug comes right; the disk at 300, then over the bug from there.
    "o....",            # 323-327: walk to 300 (disk); the bug is 26 to his left
    "_",                # 328: jump over it, 300 -> 268
    "o......",          # 329-335: walk to 254
    "q",                # 336: step to 252
    "_",                # 337: vaporize to room 24 (252, 74)
    # Room 24: over the bug onto the floor's left part, back to the disk at 230, and over the
    # bug again when it returns from the right end.
    "o.",               # 338-339: walk to 248; the bug is 32 to his left
    "_",                # 340: jump over it, 248 -> 216
    "p.....",           # 341-346: walk to 228
    "w",                # 347: step onto the disk at 230
    "." * 42,           # 348-389: the bug turns at 310 and comes back
    "p.",               # 390-391: walk to 234; the bug is 32 to his right
    "_",                # 392: jump over it, 234 -> 266
    "p" + "." * 21,     # 393-414: walk to 310
    "_",                # 415: leave for sector 3
])
# Sector 3 at Fast, from pass 416: the ledge as at Slow, then the floor with the second bug's
# turn awaited at 230.
FAST_SECTOR3_TO_PLATFORM = "".join([
    slow.LEDGE_TO_FLOOR,  # 416-431: the disk at 90, the chamber at 70, down to (90, 174)
    "p...._",           # 432-437: walk to 100 (disk at 98), jump 100 -> 132
    "p..._",            # 438-442: walk to 140, jump 140 -> 172
    "p..._",            # 443-447: walk to 180, jump 180 -> 212
    "p.......",         # 448-455: walk to 228
    "w",                # 456: step to 230
    "." * 34,           # 457-490: the second bug comes left, turns at 266 and heads right
    "p_",               # 491-492: 232, jump 232 -> 264 behind it
    "p" + "." * 9,      # 493-502: walk to 284 past the disk at 280 as it comes back
    "_",                # 503: jump over it, coming down on 310: vaporize to (277, 96)
])
FAST_SECTOR2_FIRST_PASS = len(FAST_SECTOR1) + 1  # 240
FAST_SECTOR3_FIRST_PASS = FAST_SECTOR2_FIRST_PASS + len(FAST_SECTOR2)  # 416

# What a sector start and a sector exit show on the two routes (score, POWER left).
SLOW = {
    "name": "Slow", "sector1": slow.ROUTE_THROUGH_SECTOR1, "sector2": slow.ROUTE_THROUGH_SECTOR2,
    "sector3": slow.LEDGE_TO_FLOOR + slow.FLOOR_TO_PLATFORM,
}
FAST = {
    "name": "Fast", "sector1": FAST_SECTOR1, "sector2": FAST_SECTOR2,
    "sector3": FAST_SECTOR3_TO_PLATFORM,
}


class Script:
    """One script: its header, then lines, with the play-loop pass the run stands at."""

    def __init__(self, name, comment, golden_tones=False):
        self.name = name
        self.lines = [f"# {line}" if line else "#" for line in comment.strip().split("\n")]
        self.lines.append("# Written by route_scripts.py; change that and run it, not this file.")
        if golden_tones:
            self.lines.append("# golden-tones")
        self.next_pass = None

    def add(self, *lines):
        self.lines += lines
        return self

    def expect(self, **fields):
        self.lines += [f"expect {name} = {value}" for name, value in fields.items()]
        return self

    def menu(self, fast=False, sound_on=True):
        """From the credits into the menu and its settings (as left by the game before, if any)."""
        self.add("key ENTER", "until scene = menu within 120", "wait 1")
        if not sound_on:
            self.add("key E", "wait 0.5")
        if fast:
            self.add("key S", "wait 0.5")
        return self.menu_shows(fast, sound_on)

    def menu_shows(self, fast, sound_on, cursor_row=None):
        sound = "      Off" if not sound_on else "       On"
        speed = "Fast" if fast else "Slow"
        self.add(f'expect text 12 15 "E...Sound Effects{sound}"',
                 f'expect text 13 15 "S...Speed             {speed}"')
        self.expect(gameSpeed=2 if fast else 1, soundEffectsOn=1 if sound_on else 0)
        if cursor_row is not None:
            self.add(f'expect text {cursor_row} 13 "\\x10"').expect(menuCursorRow=cursor_row)
        return self

    def play_game(self, key="p"):
        """Starts a game from the menu and stops at the start of its first pass, which must be
        the clean start of sector 1."""
        self.add(f"key {key}", "frames 1")
        self.next_pass = 1
        return self.expect(scene="sector1", sector=1, room=1, score=0, lives=2, diskCodes=0,
                           power=5000, heroX=80, heroY=184, outcome=0, quitToMenu=0, frame=1)

    def play(self, route):
        self.lines += slow.play(route, self.next_pass)
        self.next_pass += len(route)
        return self

    def write(self):
        return self.name, "\n".join(self.lines) + "\n"


def win(speed, exits):
    """The winning route at one speed; `exits` gives the score at each sector's exit pass and
    each next sector's first pass."""
    fast = speed is FAST
    name = speed["name"]
    script = Script(f"route_{name.lower()}_win", f"""
The whole game at {name} speed with sound on, without a lost life: the credits, the menu, all
three sectors with their four disk codes each, the win in the platform's chamber, the ending,
and the first passes of lap 2 with the score and the lives kept. Every sector start and exit
is checked; the tone list of the whole run is golden.
""", golden_tones=True)
    script.menu(fast=fast).play_game()
    # Sector 1, up to its exit pass: the top chamber at 310 with four codes.
    script.play(speed["sector1"][:-1]).expect(
        scene="sector1", sector=1, room=3, heroX=310, diskCodes=4, lives=2, score=exits[0])
    script.play("_").expect(
        scene="sector2", sector=2, room=21, heroX=80, heroY=74, diskCodes=0, lives=2,
        power=5000, score=exits[1])
    # Sector 2, up to its exit pass: the top-right chamber at 310.
    script.play(speed["sector2"][:-1]).expect(
        scene="sector2", sector=2, room=24, heroX=310, diskCodes=4, lives=2, score=exits[2])
    script.play("_").expect(
        scene="sector3", sector=3, room=31, heroX=80, heroY=64, diskCodes=0, lives=2,
        power=5000, score=exits[3])
    # Sector 3: down to the floor, over it to the platform, the last code, its chamber.
    script.play(speed["sector3"]).expect(room=33, heroX=277, heroY=96, diskCodes=3, lives=2)
    script.play(slow.PLATFORM_TO_CHAMBER).expect(
        scene="sector3", sector=3, room=33, heroX=261, diskCodes=4, lives=2, score=exits[4])
    script.add("key SPACE", "until scene = ending within 30").expect(
        sector=4, lives=2, score=exits[5])
    script.add("until heroX = 180 within 30", 'expect text 11 20 "A>"',
               "until scene = sector1 within 30", "frames 1")
    # Lap 2: sector 1 from the start, with what the first lap earned.
    script.expect(scene="sector1", sector=1, room=1, heroX=80, heroY=184, diskCodes=0,
                  power=5000, lives=2, score=exits[5], gameSpeed=2 if fast else 1)
    script.add(f'expect text 4 1 "{exits[5]:07d}"', "key o", "frames 5")
    script.expect(room=1, heroX=70, diskCodes=1, lives=2, score=exits[5] + 1000)
    return script.add("screenshot lap2.png")


def into_sector(script, speed, sector):
    """Plays the route of `speed` from the game's first pass to the first pass of `sector`."""
    if sector >= 2:
        script.play(speed["sector1"])
        script.expect(scene="sector2", lives=2, room=21)
    if sector >= 3:
        script.play(speed["sector2"])
        script.expect(scene="sector3", lives=2, room=31)
    return script


def restarted(script, sector, lives):
    """The pass after a lost life: the sector from its start, all four codes back."""
    start = {1: dict(room=1, heroX=80, heroY=184), 2: dict(room=21, heroX=80, heroY=74),
             3: dict(room=31, heroX=80, heroY=64)}[sector]
    script.add("frames 1")
    script.next_pass += 1
    return script.expect(scene=f"sector{sector}", sector=sector, **start, lives=lives,
                         outcome=0, diskCodes=0, diskInRoom=1, power=5000)


def lost(script, lives, within, **where):
    """Runs on to the lost life (the pass it happens in stays current: no `frames`)."""
    script.add(f"until lives = {lives} within {within}")
    script.next_pass = where.get("frame", script.next_pass)
    return script.expect(**where)


def power_loss(script, lives):
    """Standing still from a full meter: 8 POWER a pass, the life lost in the 651st pass."""
    first = script.next_pass
    script.add("frames 650").expect(lives=lives + 1, walkingLeft=0, walkingRight=0)
    script.add(f"until lives = {lives} within 30", "expect power < -200").expect(frame=first + 650)
    script.next_pass = first + 650
    return script


def game_over_then_clean_game(script, fast, sound_on):
    """The game-over box, the menu with the settings kept and the pointer on Play, and ENTER:
    a new game that starts clean."""
    script.add("until scene = gameOver within 30").expect(lives=-1)
    script.add("until scene = menu within 30", "wait 1")
    script.menu_shows(fast, sound_on, cursor_row=15)
    script.add("key ENTER", "frames 1")
    script.next_pass = None
    return script.expect(scene="sector1", sector=1, room=1, score=0, lives=2, diskCodes=0,
                         power=5000, heroX=80, bugX=280, bugStep=-2 if fast else -1,
                         outcome=0, quitToMenu=0)


def sector2_game_over():
    script = Script("lose_sector2_game_over", """
Sector 2's three ways to lose a life, one after the other, and the game over they lead to. The
hero walks off the ledge, drops to (102, 184) and walks on into the first gap at 106. Then he
drops and stands: the room-22 bug walks up from 70 and hits him at 93. Then he stands on the
ledge until the POWER runs out. Each time the sector starts again on the ledge with every disk
code back; the last loss shows the game-over box and the menu follows, with the settings and the
pointer kept; ENTER there starts a clean game.
""")
    script.menu().play_game()
    into_sector(script, SLOW, 2)
    script.play("p" + "." * 10).expect(room=22, heroX=102, heroY=184, walkingRight=0)
    script.play("p").expect(heroX=104, walkingRight=1)
    lost(script, 1, 5, frame=script.next_pass, heroX=106)
    restarted(script, 2, 1)
    script.play("p" + "." * 33).expect(room=22, heroX=102, bugX=92, lives=1)
    lost(script, 0, 5, frame=script.next_pass, bugX=93, heroX=102)
    restarted(script, 2, 0)
    power_loss(script, -1)
    return game_over_then_clean_game(script, fast=False, sound_on=True)


def sector3_game_over():
    script = Script("lose_sector3_game_over", """
Sector 3's losses on its floor and the game over they lead to: the hero vaporized down to the
floor walks right into the first gap at 106; then he crosses the first three gaps and stands at
262, where the second bug, coming back from the right, hits him at 270 (8 pixels away); then he
stands on the ledge until the POWER runs out. The ledge fall, the platform fall and the first
bug have scripts of their own (sector3_*). ENTER in the menu after the game over starts a
clean game.
""")
    script.menu().play_game()
    into_sector(script, SLOW, 3)
    script.play(slow.LEDGE_TO_FLOOR + "p" + "." * 6).expect(room=32, heroX=104, diskCodes=2)
    lost(script, 1, 5, frame=script.next_pass, heroX=106)
    restarted(script, 3, 1)
    script.play(slow.LEDGE_TO_FLOOR + slow.FLOOR_TO_PLATFORM[:-10] + "." * 41)
    script.expect(room=32, heroX=262, secondBugX=270, lives=1)
    lost(script, 0, 5, frame=script.next_pass, heroX=262, secondBugX=270)
    restarted(script, 3, 0)
    power_loss(script, -1)
    return game_over_then_clean_game(script, fast=False, sound_on=True)


def escape_from(sector):
    """ESC from the middle of a sector at Fast with sound off, back to the menu."""
    where = {
        1: ("room 2, between its gaps", FAST_SECTOR1[:150], dict(room=2, diskCodes=2)),
        2: ("room 23, past its bug", FAST_SECTOR2[:92], dict(room=23, diskCodes=3)),
        3: ("the floor, between its gaps", FAST_SECTOR3_TO_PLATFORM[:26], dict(room=32, diskCodes=2)),
    }[sector]
    script = Script(f"lose_escape_sector{sector}", f"""
ESC in sector {sector} ({where[0]}) at Fast speed with sound off: the screen is wiped and the
menu follows, showing the settings and the pointer on Play as they were; ENTER there starts a
new game that is clean: score 0, two spare lives, sector 1 with its bug at Fast pace.
""")
    script.add("key ENTER", "until scene = menu within 120", "wait 1", "key DOWN", "wait 0.5")
    script.add("key E", "wait 0.5", "key S", "wait 0.5")
    script.menu_shows(fast=True, sound_on=False, cursor_row=13)
    script.play_game()
    into_sector(script, FAST, sector)
    script.play(where[1]).expect(sector=sector, lives=2, **where[2])
    script.add("key ESC", "until scene = menu within 10").expect(
        frame=script.next_pass, quitToMenu=1)
    script.add("wait 1")
    script.menu_shows(fast=True, sound_on=False, cursor_row=15)
    script.expect(quitToMenu=0)
    script.add("key ENTER", "frames 1")
    return script.expect(scene="sector1", sector=1, room=1, score=0, lives=2, diskCodes=0,
                         power=5000, heroX=80, heroY=184, bugX=280, bugStep=-2, outcome=0,
                         quitToMenu=0, gameSpeed=2, soundEffectsOn=0)


def walking_into_the_middle_chamber():
    script = Script("lose_sector1_walking_into_middle_chamber", """
SPACE while walking into sector 1's middle chamber does not vaporize: the jump ends after its
first step on the chamber spot (x 100), but the walking flag stays and the frame's walking step
takes the hero on to 98 before the room tests SPACE. He walks on into the bug and loses a life.
The winning routes stop on the spot with Q first.
""")
    script.menu().play_game()
    route = slow.ROUTE_THROUGH_SECTOR1
    assert route[192:194] == "q_"  # the route's step onto the spot and its SPACE, passes 193-194
    script.play(route[:192] + ".").expect(room=2, heroX=100, walkingLeft=1, bugX=85)
    script.play("_").expect(room=2, heroX=98, heroY=134, walkingLeft=1, jumpRequested=0,
                            lives=2, diskCodes=3)
    lost(script, 1, 5, frame=200, heroX=86, bugX=77)
    return restarted(script, 1, 1)


FUZZ_ROUTES = HERE.parent / "fuzz" / "routes"


def fuzz_routes():
    """The winning routes as the fuzzer reads them: the speed, then one key a pass."""
    files = {}
    for speed, game_speed in ((SLOW, 1), (FAST, 2)):
        keys = (speed["sector1"] + speed["sector2"] + speed["sector3"]
                + slow.PLATFORM_TO_CHAMBER + "_")
        lines = [f"# The {speed['name']} winning route; written by tests/e2e/route_scripts.py.",
                 f"speed {game_speed}"]
        lines += [keys[i:i + 100] for i in range(0, len(keys), 100)]
        files[FUZZ_ROUTES / f"{speed['name'].lower()}.route"] = "\n".join(lines) + "\n"
    return files


def main():
    scripts = [
        win(SLOW, [4000, 16900, 20900, 40200, 44200, 85000]),
        win(FAST, [4000, 16700, 20700, 46600, 50600, 88500]),
        walking_into_the_middle_chamber(),
        sector2_game_over(),
        sector3_game_over(),
        *(escape_from(sector) for sector in (1, 2, 3)),
    ]
    check = sys.argv[1:] == ["--check"]
    stale = []
    outputs = dict(fuzz_routes())
    for script in scripts:
        name, text = script.write()
        outputs[HERE / f"{name}.vxs"] = text
    FUZZ_ROUTES.mkdir(parents=True, exist_ok=True)
    for path, text in outputs.items():
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if stale:
        print("out of date (run tests/e2e/route_scripts.py):", " ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
