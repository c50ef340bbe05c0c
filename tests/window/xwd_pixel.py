#!/usr/bin/env python3
"""Prints the colours of points of an X screen dump, as Xvfb -fbdir keeps it (XWD format).

    xwd_pixel.py FILE X,Y ...   RRGGBB at each point, one a line

For 24- and 32-bit TrueColor screens only. Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import window_watch  # noqa: E402


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    screen = window_watch.Screen(sys.argv[1])
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        if not (0 <= x < screen.width and 0 <= y < screen.height):
            sys.exit(f"{point}: off the screen")
        print(screen.colour(x, y))


if __name__ == "__main__":
    main()
