#!/usr/bin/env python3
"""Writes the sector-2 end-to-end scripts (tests/e2e/sector2_*.vxs) from one route.

Every sector-2 script must first win sector 1, and most then walk part of sector 2, so the
routes live here once, as (frame, key) tables, and each script is the route up to some frame
followed by its own checks. Run it after changing a route or a check:

    tests/e2e/sector2_scripts.py          # rewrites the scripts
    tests/e2e/sector2_scripts.py --check  # fails if a script differs from what it would write

A frame number is the play-loop pass (the runner's `frame`) whose playerFrame reads the key.
The game is deterministic, so the routes hold as long as the rules and the start-up do.
"""

import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent

# Sector 1 with Slow bugs: both codes of the bottom floor, the middle floor's code, the top
# floor's code, and out through the top chamber in frame 244.
SECTOR1_WIN = [
    (1, "o"),  # walk left to the first code (x 70)
    (7, "p"),
    (23, "SPACE"),  # jump the gap from x 100
    (24, "p"),
    (52, "SPACE"),  # jump the bug, land at 220
    (53, "o"),  # back to the second code (x 210)
    (58, "p"),
    (108, "SPACE"),  # bottom chamber at 310
    (109, "o"),
    (140, "SPACE"),  # middle floor: jump the third gap from 248
    (141, "o"),
    (150, "SPACE"),  # jump the second gap from 198, code at 160
    (151, "o"),
    (158, "q"),  # wait at 150 for the bug to move away
    (172, "o"),
    (173, "SPACE"),  # jump the first gap from 148
    (174, "o"),
    (181, "q"),  # step into the middle chamber at 100
    (182, "SPACE"),
    (184, "p"),  # top floor: jump the three gaps
    (186, "SPACE"),
    (187, "p"),
    (191, "SPACE"),
    (192, "p"),
    (212, "SPACE"),
    (213, "p"),
    (244, "SPACE"),  # code at 300 on the way; out through the top chamber at 310
]

# The first pass of sector 2 after that win.
SECTOR2_START = 245

# Sector 2, in frames counted from the sector's first pass (the same after a restart).
LEDGE = [
    (0, "o"),  # the ledge's code at 68
    (6, "p"),  # walk off the ledge: at 102 in pass 22, the drop lands him at 102
]
BOTTOM_FLOOR = [
    (23, "p"),
    (24, "SPACE"),  # jump the first gap from 104
    (25, "p"),
    (27, "SPACE"),  # the second from 140
    (28, "p"),
    (50, "SPACE"),  # the third from 216
    (51, "p"),  # code at 290
    (82, "SPACE"),  # bottom-right chamber at 310: room 23 from pass 83
]
MIDDLE_FLOOR_TO_CODE = [
    (83, "o"),
    (87, "q"),  # stop on the code at 300
]
MIDDLE_FLOOR_JUMP = [
    (92, "o"),
    (93, "SPACE"),  # jump the bug from 298, land at 266
    (94, "o"),
]
MIDDLE_FLOOR_CHAMBER = [
    (100, "q"),  # step into the chamber at 252
    (101, "SPACE"),  # room 24 from pass 102
]
TOP_FLOOR_TO_CODE = [
    (102, "p"),
    (107, "w"),  # stand at 264
    (127, "o"),
    (128, "SPACE"),  # jump the bug from 262 and land on the code at 230
]
TOP_FLOOR_OUT = [
    (171, "p"),
    (194, "SPACE"),  # jump the bug on the way back
    (195, "p"),
    (196, "SPACE"),  # the top-right chamber at 310 with four codes: sector 3 from pass 197
]


class Script:
    """The lines of one script, with the frame the run stands at."""

    def __init__(self, purpose):
        self.lines = [
            "# Written by sector2_scripts.py; change that and run it, not this file.",
            *(f"# {line}" if line else "#" for line in purpose.strip().splitlines()),
            "key ENTER",
            "until scene = menu within 120",
            "wait 1",
            "key p",
        ]
        self.frame = 0

    def to(self, frame):
        """Runs on to the start of pass `frame`."""
        if frame < self.frame:
            raise ValueError(f"frame {frame} is behind {self.frame}")
        if frame > self.frame:
            self.lines.append(f"frames {frame - self.frame}")
            self.frame = frame
        return self

    def route(self, events, start=0):
        """Plays the route's keys, their frames counted from `start`."""
        for frame, key in events:
            self.to(start + frame)
            self.lines.append(f"key {key}")
        return self

    def add(self, *lines):
        self.lines.extend(lines)
        return self

    def expect(self, **fields):
        self.lines.extend(f"expect {name} = {value}" for name, value in fields.items())
        return self

    def text(self):
        return "\n".join(self.lines) + "\n"


def into_sector2(purpose):
    script = Script(purpose).route(SECTOR1_WIN).to(SECTOR2_START)
    return script.expect(scene="sector2", frame=SECTOR2_START)


S = SECTOR2_START


def start():
    return (
        into_sector2(
            """
The first pass of sector 2 after a scripted win of sector 1: the hero on the ledge, the
three bugs and the four disk codes in their places, POWER full.
"""
        )
        .expect(sector=2, room=21, heroX=80, heroY=74, heroFloorY=74, bugX=70, bugStep=-1)
        .expect(dropPending=0, diskCodes=0, diskInRoom=1, power=5000, score=16900, lives=2)
        .add("screenshot sector2-start.png")
    )


def walk_off_ledge():
    return (
        into_sector2(
            """
Walking right off the ledge: at 100 he is still on it; the step to 102 leaves it, and in the
same pass he drops straight down and lands at (102, 184), left of the first gap, alive. The
room-22 bug takes its first patrol step in that pass too.
"""
        )
        .route([(0, "p")], S)
        .to(S + 10)
        .expect(room=21, heroX=100, dropPending=0)
        .to(S + 11)
        .expect(room=22, heroX=102, heroY=184, heroFloorY=184, dropPending=0)
        .expect(outcome=0, lives=2, walkingRight=0, bugX=69, bugStep=1)
        .add("screenshot landed.png")
    )


def jumps_off_ledge():
    return (
        into_sector2(
            """
Jumping off the ledge while walking right. From 98 the jump runs to its end at 130 (the drop
is only requested during it), he drops, lands inside the first gap's range (105, 132), falls
in and loses a life, all in that one pass; sector 2 restarts. From 100 the jump ends at 132,
on the range's bound, and he lives.
"""
        )
        .route([(0, "p")], S)
        .to(S + 9)
        .expect(heroX=98, walkingRight=1)
        .add("key SPACE", "until outcome = 1 within 5")
        .expect(frame=S + 9, room=22, heroX=130, heroY=191, lives=1)
        .to(S + 10)
        .expect(scene="sector2", room=21, heroX=80, heroY=74, outcome=0, lives=1, diskCodes=0)
        .expect(power=5000)
        .route([(0, "p")], S + 10)
        .to(S + 20)
        .expect(heroX=100)
        .add("key SPACE")
        .to(S + 21)
        .expect(room=22, heroX=132, heroY=184, outcome=0, lives=1)
    )


def floor_start_middle():
    return (
        into_sector2(
            """
The middle floor starts at its end line, x 250: a hero at floor level left of 242 falls. He
walks left past the chamber (252) to 242 and stands there unharmed; the step to 240 drops
him 7 rows and costs a life in that pass.
"""
        )
        .route(LEDGE + BOTTOM_FLOOR + MIDDLE_FLOOR_TO_CODE + MIDDLE_FLOOR_JUMP, S)
        .to(S + 106)
        .expect(room=23, heroX=242, heroY=134, outcome=0, lives=2, walkingLeft=1)
        .add("until outcome = 1 within 5")
        .expect(frame=S + 106, heroX=240, heroY=141, lives=1)
    )


def floor_start_top():
    return (
        into_sector2(
            """
The top floor starts at its end line, x 200: a hero at floor level left of 192 falls. After
the top floor's code he walks left to 192 and stands there unharmed; the step to 190 drops
him 7 rows and costs a life in that pass.
"""
        )
        .route(
            LEDGE + BOTTOM_FLOOR + MIDDLE_FLOOR_TO_CODE + MIDDLE_FLOOR_JUMP
            + MIDDLE_FLOOR_CHAMBER + TOP_FLOOR_TO_CODE,
            S,
        )
        .to(S + 129)
        .expect(room=24, heroX=230, diskCodes=4)
        .add("key o")
        .to(S + 148)
        .expect(heroX=192, heroY=74, outcome=0, lives=2)
        .add("until outcome = 1 within 5")
        .expect(frame=S + 148, heroX=190, heroY=81, lives=1)
    )


def middle_floor_bug():
    return (
        into_sector2(
            """
Room 23 checks before its bug steps. The hero stands where he arrived (310); the bug walks
up from 262. The step that brings it to 301, in reach (9 pixels to his left), comes after
that pass's check, so the next pass begins with the bug in reach and no life lost; its check
then sees the hit before the bug moves on.
"""
        )
        .route(LEDGE + BOTTOM_FLOOR, S)
        .to(S + 83)
        .expect(room=23, heroX=310, heroY=134, bugX=263, bugStep=1)
        .to(S + 121)
        .expect(bugX=301, outcome=0, lives=2)
        .add("until outcome = 1 within 5")
        .expect(frame=S + 121, bugX=301, heroX=310, lives=1)
    )


def top_floor_loss():
    return (
        into_sector2(
            """
Room 24 checks before its bug steps, and a life lost there restarts the sector on the ledge.
The hero arrives at 252 with three codes and stands; the bug walks up from 210. Its step to
243 (9 pixels to his left) comes after the pass's check: the next pass begins with the bug in
reach and no life lost, and its check sees the hit. Sector 2 then starts over: the hero on
the ledge, all four codes back on the floors, none held, the bugs at their starts.
"""
        )
        .route(LEDGE + BOTTOM_FLOOR + MIDDLE_FLOOR_TO_CODE + MIDDLE_FLOOR_JUMP + MIDDLE_FLOOR_CHAMBER, S)
        .to(S + 102)
        .expect(room=24, heroX=252, heroY=74, bugX=211, bugStep=1, diskCodes=3)
        .to(S + 134)
        .expect(bugX=243, outcome=0, lives=2)
        .add("until outcome = 1 within 5")
        .expect(frame=S + 134, bugX=243, lives=1)
        .to(S + 135)
        .expect(scene="sector2", sector=2, room=21, heroX=80, heroY=74, bugX=70, outcome=0)
        .expect(diskCodes=0, diskInRoom=1, power=5000, lives=1)
        .add("screenshot restarted.png")
    )


def escape():
    return (
        into_sector2(
            """
ESC in sector 2, on the bottom floor while walking right towards the first gap: the pass
takes no step and drains no POWER, but its room logic still runs once (the bug steps), then
the screen is wiped and the menu follows.
"""
        )
        .route([(0, "p")], S)
        .to(S + 11)
        .add("key p")
        .to(S + 12)
        .expect(room=22, heroX=104, walkingRight=1, bugX=70, power=4808)
        .add("key ESC", "until scene = menu within 5")
        .expect(frame=S + 12, heroX=104, bugX=71, power=4808, outcome=0, quitToMenu=1)
        .expect(lastKey='"\\x1b"')
        .add("wait 1", 'expect text 15 15 "P...Play"', "expect pixel 104 184 = 0")
    )


def leave_for_sector3():
    return (
        into_sector2(
            """
The whole of sector 2: the ledge's code, the drop, the bottom floor's gaps and code, the two
vaporize transfers, the middle and top floors' codes past their bugs, and out through the
top-right chamber with four codes. The POWER left is paid out and sector 3 begins.
"""
        )
        .route(LEDGE + BOTTOM_FLOOR, S)
        .to(S + 83)
        .expect(room=23, heroX=310, heroY=134, heroFloorY=134, diskCodes=2)
        .route(MIDDLE_FLOOR_TO_CODE + MIDDLE_FLOOR_JUMP + MIDDLE_FLOOR_CHAMBER, S)
        .to(S + 102)
        .expect(room=24, heroX=252, heroY=74, heroFloorY=74, diskCodes=3)
        .route(TOP_FLOOR_TO_CODE + TOP_FLOOR_OUT, S)
        .to(S + 196)
        .expect(room=24, heroX=310, diskCodes=4, score=20900, power=2464)
        .to(S + 197)
        .expect(scene="sector3", sector=3, score=45300)
    )


SCRIPTS = {
    "sector2_start": start,
    "sector2_walk_off_ledge": walk_off_ledge,
    "sector2_jumps_off_ledge": jumps_off_ledge,
    "sector2_floor_start_middle": floor_start_middle,
    "sector2_floor_start_top": floor_start_top,
    "sector2_middle_floor_bug": middle_floor_bug,
    "sector2_top_floor_loss": top_floor_loss,
    "sector2_escape": escape,
    "sector2_leave_for_sector3": leave_for_sector3,
}


def main():
    check = sys.argv[1:] == ["--check"]
    stale = []
    for name, make in SCRIPTS.items():
        path = HERE / f"{name}.vxs"
        text = make().text()
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if stale:
        print("out of date (run tests/e2e/sector2_scripts.py):", " ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
