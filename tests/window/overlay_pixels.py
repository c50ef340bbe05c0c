#!/usr/bin/env python3
"""Counts the pixels of an area of the picture where the window shows something else than the
game's own picture: what the overlay draws there (the ghost). The window is read from the X
screen dump Xvfb -fbdir keeps; the game's picture is a 320 x 200 indexed PNG (F12's, or a
headless run's screenshot) in the game's colours (the window at 960 x 720: three columns and
3.6 rows a pixel, read in the middle of each).

    overlay_pixels.py SCREEN LEFT,TOP,WIDTH,HEIGHT PICTURE.png X0,Y0,X1,Y1 [--within S] [--least N]

Prints how many differ. With --least, waits (up to S seconds, looking every 50 ms) until at
least N do; exit status 1 if they never do.
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
import png_pixels  # noqa: E402
import window_watch  # noqa: E402

COLOURS = {"000000": 0, "00AAAA": 1, "AA00AA": 2, "AAAAAA": 3}


def differing(screen, rect, rows, area):
    left, top = rect[0], rect[1]
    x0, y0, x1, y1 = area
    count = 0
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            shown = screen.colour(left + 3 * x + 1, top + (36 * y + 18) // 10)
            if COLOURS.get(shown, -1) != rows[y][x]:
                count += 1
    return count


def main():
    args = sys.argv[1:]
    within = window_watch.take_option(args, "--within", float, 0.0)
    least = window_watch.take_option(args, "--least", int, None)
    if len(args) != 4:
        sys.exit(__doc__)
    rect = [int(v) for v in args[1].split(",")]
    _, _, rows, _ = png_pixels.read_indices(args[2])
    area = [int(v) for v in args[3].split(",")]

    def look():
        count = differing(window_watch.Screen(args[0]), rect, rows, area)
        return least is None or count >= least, count
    holds, count = window_watch.watch(within, look)
    print(count)
    if not holds:
        sys.exit(1)


if __name__ == "__main__":
    main()
