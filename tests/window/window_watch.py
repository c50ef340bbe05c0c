#!/usr/bin/env python3
"""Checks what a window shows, read from the X screen dump Xvfb -fbdir keeps (XWD format), and
waits until it shows it.

    window_watch.py SCREEN LEFT,TOP,WIDTH,HEIGHT [--within S] [--area X,Y,W,H] CONDITION...
    window_watch.py SCREEN LEFT,TOP,WIDTH,HEIGHT [--area X,Y,W,H] --digest

LEFT,TOP,WIDTH,HEIGHT is the window's rectangle on the screen; every other coordinate is inside
the window. The conditions, which must all hold in one look at the screen:

    X,Y=RRGGBB       the colour at X,Y
    X,Y!=RRGGBB      any other colour there
    X,Y~RRGGBB/T     that colour give or take T in each channel (a renderer's rounding)
    digest=HEX       the picture (of the window, or of --area) has this digest
    digest!=HEX      ... any other

Without --within the screen is looked at once; with it, every 50 ms until the conditions hold or
S seconds have passed. Exit status 0 when they hold, 1 when they do not, with what the screen
showed printed; 2 for a bad command line. --digest prints the picture's digest. For 32-bit
TrueColor screens only. Standard library only.
"""
import hashlib
import mmap
import struct
import sys
import time


class Screen:
    """The screen dump, mapped: Xvfb writes the same file as it draws."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
        fields = struct.unpack(">25I", self.data[:100])
        if fields[1] != 7 or fields[11] != 32:
            sys.exit(f"{path}: not a 32-bit XWD dump")
        self.width, self.height = fields[4], fields[5]
        self.bytes_per_line = fields[12]
        self.order = "<" if fields[7] == 0 else ">"
        self.shifts = [((mask & -mask).bit_length() - 1, mask) for mask in fields[14:17]]
        self.start = fields[0] + 12 * fields[19]

    def colour(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return "offscreen"
        (value,) = struct.unpack_from(self.order + "I", self.data,
                                      self.start + y * self.bytes_per_line + 4 * x)
        return "%02X%02X%02X" % tuple((value & mask) >> shift for shift, mask in self.shifts)

    def rgb_row(self, left, y, width):
        """The red, green and blue bytes of `width` pixels of row `y` from `left`."""
        at = self.start + y * self.bytes_per_line + 4 * left
        row = bytearray()
        for (value,) in struct.iter_unpack(self.order + "I", self.data[at:at + 4 * width]):
            row.extend((value & mask) >> shift for shift, mask in self.shifts)
        return row

    def digest(self, left, top, width, height):
        left, top = max(left, 0), max(top, 0)
        width, height = min(width, self.width - left), min(height, self.height - top)
        digest = hashlib.sha256(b"%d %d " % (width, height))
        for y in range(top, top + height):
            at = self.start + y * self.bytes_per_line + 4 * left
            digest.update(self.data[at:at + 4 * width])
        return digest.hexdigest()[:16]


def watch(within, look):
    """Calls look(), which gives (holds, what is shown), until it holds: every 50 ms for up to
    `within` seconds (once for 0). Gives what the last call gave."""
    deadline = time.monotonic() + within
    while True:
        holds, shown = look()
        if holds or time.monotonic() >= deadline:
            return holds, shown
        time.sleep(0.05)


def take_option(args, name, convert, default):
    """Takes `name VALUE` out of `args` and gives convert(VALUE); `default` when it is not there."""
    if name not in args:
        return default
    at = args.index(name)
    value = convert(args[at + 1])
    del args[at:at + 2]
    return value


def rectangle(text):
    values = [int(v) for v in text.split(",")]
    if len(values) != 4:
        raise ValueError(text)
    return values


def near(shown, wanted, tolerance):
    if len(shown) != 6:
        return False
    return all(abs(int(shown[i:i + 2], 16) - int(wanted[i:i + 2], 16)) <= tolerance
               for i in (0, 2, 4))


def parse(condition):
    """A condition as a function of (screen, window, area) giving (holds, what is shown)."""
    if condition.startswith("digest"):
        negated = condition.startswith("digest!=")
        wanted = condition.split("=", 1)[1]

        def digest_test(screen, window, area):
            shown = screen.digest(window[0] + area[0], window[1] + area[1], area[2], area[3])
            return (shown != wanted) if negated else (shown == wanted), f"digest {shown}"
        return digest_test
    for op in ("!=", "=", "~"):
        if op in condition:
            point, wanted = condition.split(op, 1)
            break
    else:
        raise ValueError(condition)
    x, y = (int(v) for v in point.split(","))
    tolerance = 0
    if op == "~":
        wanted, tolerance = wanted.split("/")
        tolerance = int(tolerance)
    wanted = wanted.upper()

    def pixel_test(screen, window, area):
        shown = screen.colour(window[0] + x, window[1] + y)
        holds = (shown != wanted) if op == "!=" else near(shown, wanted, tolerance)
        return holds, f"{point} shows {shown}"
    return pixel_test


def main():
    args = sys.argv[1:]
    try:
        path, window = args[0], rectangle(args[1])
        within, area, digest_only, tests = None, None, False, []
        rest = args[2:]
        while rest:
            arg = rest.pop(0)
            if arg == "--within":
                within = float(rest.pop(0))
            elif arg == "--area":
                area = rectangle(rest.pop(0))
            elif arg == "--digest":
                digest_only = True
            else:
                tests.append((arg, parse(arg)))
    except (IndexError, ValueError):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    if area is None:
        area = [0, 0, window[2], window[3]]
    screen = Screen(path)
    if digest_only:
        print(screen.digest(window[0] + area[0], window[1] + area[1], area[2], area[3]))
        return

    def look():
        for text, test in tests:
            holds, shown = test(screen, window, area)
            if not holds:
                return False, f"{shown} ({text} wanted)"
        return True, None
    holds, failed = watch(within or 0, look)
    if not holds:
        print(failed)
        sys.exit(1)


if __name__ == "__main__":
    main()
