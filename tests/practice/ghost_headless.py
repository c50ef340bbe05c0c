#!/usr/bin/env python3
"""A ghost changes nothing the live game computes: the Fast winning route recorded headless with
the Slow route's capsule as its ghost records the same capsule as without one (the date line
aside), and --stats counts the passes the ghost stood in the hero's room; the route raced
against its own capsule has it there at every pass of play. A file that is no capsule is
refused as a ghost, with its reason, before the run starts (status 2).

    ghost_headless.py VEXAR_BINARY SOURCE_DIR OUTDIR
"""
import os
import re
import shutil
import subprocess
import sys

binary, source, out = (os.path.abspath(a) for a in sys.argv[1:4])
shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)
routes = os.path.join(source, "tests", "e2e")


def run(*args, status=0):
    done = subprocess.run([binary, *args], cwd=out, capture_output=True, text=True)
    if done.returncode != status:
        sys.exit(f"vexar {' '.join(args)}: status {done.returncode}: {done.stderr}")
    return done


def capsule(name):
    with open(os.path.join(out, name)) as f:
        return [line for line in f if not line.startswith("# date:")]


fast = os.path.join(routes, "route_fast_win.vxs")
run("--headless", "--script", os.path.join(routes, "route_slow_win.vxs"), "--record", "slow.vxs")
run("--headless", "--script", fast, "--record", "alone.vxs")
raced = run("--headless", "--script", fast, "--record", "raced.vxs", "--ghost", "slow.vxs",
            "--stats").stdout
if capsule("alone.vxs") != capsule("raced.vxs"):
    sys.exit("the run raced against a ghost recorded another capsule")
passes = int(re.search(r"ghost in the room: +(\d+) passes", raced).group(1))
own = run("--headless", "--script", fast, "--ghost", "alone.vxs", "--stats").stdout
own_passes = int(re.search(r"ghost in the room: +(\d+) passes", own).group(1))
frames = int(re.search(r"^expect frame = (\d+)$", "".join(capsule("alone.vxs")), re.M).group(1))
print(f"the Slow route's ghost in the room for {passes} passes; the route's own for {own_passes}"
      f" of its {frames}")
if not 0 < passes < own_passes or own_passes != frames:
    sys.exit("the ghost was not where it should be")
refused = run("--headless", "--script", fast, "--ghost", fast, status=2).stderr
if "no ghost:" not in refused or "not a vexar capsule" not in refused:
    sys.exit(f"a script as a ghost: {refused}")
print("passed")
