#!/usr/bin/env python3
"""Writes a soak script: the Fast winning route played lap after lap for a stretch of game time.

    soak_script.py SECONDS [SEED] > soak.vxs

A lap ends in the ending, and the next lap starts in sector 1 with the same bugs in the same
places, so the route's keys, repeated, win every lap: lap k's first pass is pass
1 + (k - 1) x (the route's length). Every lap start checks that no life was lost and that the
score grew by the lap's points. The route comes from tests/fuzz/routes/fast.route (written by
tests/e2e/route_scripts.py).

With a SEED, random keys the game ignores in play (letters, digits, the cursor keys) are typed
on a fifth of the passes where the route has none: each is read by its own pass and changes
nothing, so the laps still win, while the keyboard, the key log and the script runner see a
stream of keys for hours.
"""

import math
import pathlib
import random
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROUTE = HERE.parent / "fuzz" / "routes" / "fast.route"
KEY_NAMES = {"_": "SPACE"}
IGNORED_IN_PLAY = list("acdfghjklmnrtuvxyz013579") + ["LEFT", "RIGHT"]
LAP_POINTS = 88500   # the score of one Fast lap won without a lost life
LAP_SECONDS = 67     # about that much game time a lap, at Fast


def main():
    seconds = float(sys.argv[1])
    noise = random.Random(int(sys.argv[2])) if len(sys.argv) > 2 else None
    keys = "".join(line.strip() for line in ROUTE.read_text().splitlines()
                   if line.strip() and not line.startswith("#") and not line.startswith("speed"))
    laps = max(1, math.ceil(seconds / LAP_SECONDS))
    lines = [f"# {laps} laps of the Fast winning route (about {seconds:.0f} s of game time).",
             "key ENTER", "until scene = menu within 120", "wait 1", "key S", "wait 0.5",
             "expect gameSpeed = 2", "key p", "frames 1"]
    current = 1
    for lap in range(laps):
        first = 1 + lap * len(keys)
        if first > current:
            lines.append(f"frames {first - current}")
            current = first
        lines += ["expect sector = 1", "expect room = 1", "expect lives = 2",
                  f"expect score = {lap * LAP_POINTS}", f"expect frame = {first}"]
        for offset, key in enumerate(keys):
            if key == "." and noise is not None and noise.random() < 0.2:
                key = noise.choice(IGNORED_IN_PLAY)
            if key == ".":
                continue
            target = first + offset
            if target > current:
                lines.append(f"frames {target - current}")
                current = target
            lines.append(f"key {KEY_NAMES.get(key, key)}")
    end = 1 + laps * len(keys)
    lines += [f"frames {end - current}", "expect sector = 1", "expect lives = 2",
              f"expect score = {laps * LAP_POINTS}", "dump final.json"]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
