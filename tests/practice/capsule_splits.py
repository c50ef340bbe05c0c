#!/usr/bin/env python3
"""A capsule's splits are the game times of its run's own moments: the Fast winning route is
recorded headless as a capsule; `vexar --splits-of` replays it and prints its splits; then, for
each split, the capsule's keys up to that moment are played with `until sector = N` (or
`until scene = ending`) and a dump, and the dump's game time less the time Play was pressed
(`until scene = newGame`) is the split, to the microsecond a dump gives. `--splits` then has no
best (a headless recording enters nothing), and `--export-splits` says so.

    capsule_splits.py VEXAR_BINARY SOURCE_DIR OUTDIR
"""
import json
import os
import re
import shutil
import subprocess
import sys

binary, source, out = (os.path.abspath(a) for a in sys.argv[1:4])
shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)
env = dict(os.environ, XDG_DATA_HOME=os.path.join(out, "data"), XDG_CONFIG_HOME=os.path.join(out, "config"))


def run(*args, check=True):
    done = subprocess.run([binary, *args], cwd=out, env=env, capture_output=True, text=True)
    if check and done.returncode != 0:
        sys.exit(f"vexar {' '.join(args)}: status {done.returncode}: {done.stderr}")
    return done


route = os.path.join(source, "tests", "e2e", "route_fast_win.vxs")
run("--headless", "--script", route, "--record", "capsule.vxs")
splits = []
for line in run("--splits-of", "capsule.vxs").stdout.splitlines():
    name, seconds = re.match(r"^(.+?)\s+\d+:\d\d\.\d\d\s+([0-9.]+)$", line).groups()
    splits.append((name, float(seconds)))
names = [name for name, _ in splits]
if names != ["Sector 1", "Sector 2", "Sector 3", "Ending"]:
    sys.exit(f"the route's splits are {names}")

# The capsule's keys: each `until time >= T` and the key after it.
lines = open(os.path.join(out, "capsule.vxs")).read().splitlines()
keys = []
for i, line in enumerate(lines):
    found = re.match(r"^until time >= ([0-9.]+) within \d+$", line)
    if found and i + 1 < len(lines) and re.match(r"^(key|type) ", lines[i + 1]):
        keys.append((float(found.group(1)), line, lines[i + 1]))


def time_of(condition, before_s):
    """The game time at which CONDITION first holds, with the keys pressed before BEFORE_S."""
    script = [f"{until}\n{key}\n" for t, until, key in keys if t < before_s]
    script.append(f"until {condition} within 600\ndump moment.json\n")
    with open(os.path.join(out, "probe.vxs"), "w") as f:
        f.write("".join(script))
    run("--headless", "--script", "probe.vxs")
    with open(os.path.join(out, "moment.json")) as f:
        return json.load(f)["time"]


# Play: the menu's P, the first key p of the run.
play_key = next(t for t, until, key in keys if key == "key p")
play = time_of("scene = newGame", play_key + 1e-9)
conditions = ["sector = 2", "sector = 3", "sector = 4", "scene = ending"]
for (name, split), condition in zip(splits, conditions):
    moment = time_of(condition, play + split) - play
    if abs(moment - split) > 2e-6:
        sys.exit(f"{name}: the capsule's split is {split:.9f} s, its dump says {moment:.6f} s")
    print(f"{name}: {split:.6f} s from Play, as the dump at `until {condition}` says")

shown = run("--splits").stdout
if "none yet" not in shown:
    sys.exit(f"--splits shows a best from nothing: {shown}")
none = run("--export-splits", "best.lss", check=False)
if none.returncode != 1 or "no best run at Fast yet" not in none.stderr:
    sys.exit(f"--export-splits without a best: status {none.returncode}, {none.stderr}")
print("passed")
