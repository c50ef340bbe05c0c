#!/usr/bin/env python3
"""The reliability figures of docs/PERFORMANCE.md: how long each bad script takes to be refused
(or run), and what it costs in memory; large good scripts' memory against their size.

    bad_input_figures.py VEXAR_BINARY [OUTDIR]

Each case runs the binary headless on a script file made here, three times; the figures are the
slowest wall time and the largest peak resident memory of the three, with the exit status and
the first line of the error output. Use a Release build: a sanitizer build's figures are its
own. Not a test: nothing here fails.
"""

import os
import pathlib
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20


def write(path, head, line, total_bytes, tail=b""):
    """head, then `line` repeated to about total_bytes, then tail: a block at a time, so that
    this script stays small (a child's peak memory counts its parent's at the fork)."""
    with open(path, "wb") as out:
        out.write(head)
        count = max(0, (total_bytes - len(head)) // max(1, len(line)))
        block = line * 65536 if line else b""
        while count >= 65536:
            out.write(block)
            count -= 65536
        out.write(line * count + tail)


def cases(folder):
    """(label, file) pairs: the files are made on first use."""
    fifo = folder / "pipe.vxs"
    if not fifo.exists():
        os.mkfifo(fifo)
    made = {
        "empty file": (b"", b"", 0),
        "BOM and CRLF": (b"\xef\xbb\xbfkey ENTER\r\nuntil scene = menu within 60\r\n", b"", 0),
        "binary data (64 KiB)": (bytes((i * 7919) % 256 for i in range(65536)), b"", 0),
        "a 10 MB line": (b"key ", b"k", 10_000_000, b"\n"),
        "10 MiB of bad lines (5,242,880)": (b"", b"x\n", 10 * MIB),
        "wait 999999999": (b"wait 999999999\n", b"", 0),
        "63 MiB of `key p` lines": (b"key ENTER\n", b"key p\n", 63 * MIB),
        "63 MiB of `wait 0.1` lines": (b"", b"wait 0.1\n", 63 * MIB),
        "63 MiB of `until frame > 1` lines":
            (b"key ENTER\nuntil scene = menu\nkey p\n", b"until frame > 1\n", 63 * MIB),
        "65 MiB (past the 64 MiB cap)": (b"", b"key p\n", 65 * MIB),
    }
    for label, (head, line, total, *tail) in made.items():
        path = folder / (label.split(" (")[0].replace(" ", "_").replace("`", "") + ".vxs")
        if not path.exists():
            write(path, head, line, total, *tail)
        yield label, path
    yield "a FIFO nobody writes to", fifo
    yield "/dev/zero", pathlib.Path("/dev/zero")
    yield "a folder", folder


def run(binary, script):
    """Slowest wall time (s), largest peak RSS (kB), status, first error line over three runs."""
    slowest, peak, status, first = 0.0, 0, None, ""
    for _ in range(3):
        start = time.monotonic()
        child = subprocess.Popen([binary, "--headless", "--script", str(script)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        err = child.stderr.read()
        _, wstatus, usage = os.wait4(child.pid, 0)
        slowest = max(slowest, time.monotonic() - start)
        peak = max(peak, usage.ru_maxrss)
        status = os.waitstatus_to_exitcode(wstatus)
        first = err.decode(errors="replace").split("\n")[0]
    return slowest, peak, status, first


def main():
    binary = os.path.realpath(sys.argv[1])
    folder = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp())
    folder.mkdir(parents=True, exist_ok=True)
    print("| script | size | exit | slowest of 3 | peak memory | first line |")
    print("|---|---|---|---|---|---|")
    for label, path in cases(folder):
        size = path.stat().st_size if path.is_file() else 0
        seconds, peak_kb, status, first = run(binary, path)
        shown = first.replace(str(folder) + "/", "").replace("|", "\\|")
        if len(shown) > 70:
            shown = shown[:67] + "..."
        print(f"| {label} | {size / MIB:.1f} MiB | {status} | {seconds * 1000:.0f} ms | "
              f"{peak_kb / 1024:.0f} MB | `{shown}` |")


if __name__ == "__main__":
    main()
