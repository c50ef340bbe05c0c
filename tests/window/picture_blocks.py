#!/usr/bin/env python3
"""Checks that a window shows a whole 320 x 200 picture sharp: every pixel of the picture (an
8-bit indexed PNG, F12's) as a block of SCALE x SCALE window pixels of exactly its palette's
colour, from window point X,Y. The window is read from the X screen dump Xvfb -fbdir keeps.

    picture_blocks.py SCREEN LEFT,TOP,WIDTH,HEIGHT PICTURE.png X,Y SCALE [--within S]

LEFT,TOP,WIDTH,HEIGHT is the window's rectangle on the screen. Exit status 0 when every block
is exact, 1 when one is not (the first that is not is printed); with --within it looks again
every 50 ms for up to S seconds. Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import png_pixels  # noqa: E402
import window_watch  # noqa: E402


def first_wrong(screen, window, rows, colours, x0, y0, scale):
    """The first window pixel that is not its block's colour, as a line to print; or None."""
    for y in range(200):
        for x in range(320):
            wanted = colours[rows[y][x]]
            for dy in range(scale):
                for dx in range(scale):
                    at = (x0 + scale * x + dx, y0 + scale * y + dy)
                    shown = screen.colour(window[0] + at[0], window[1] + at[1])
                    if shown != wanted:
                        return (f"picture pixel {x},{y} (colour {rows[y][x]}, {wanted}): window "
                                f"{at[0]},{at[1]} shows {shown}")
    return None


def main():
    args = sys.argv[1:]
    within = window_watch.take_option(args, "--within", float, 0.0)
    if len(args) != 5:
        sys.exit(__doc__)
    path, window, picture = args[0], window_watch.rectangle(args[1]), args[2]
    x0, y0 = (int(v) for v in args[3].split(","))
    scale = int(args[4])
    _, _, rows, palette = png_pixels.read_indices(picture)
    colours = [palette[i:i + 3].hex().upper() for i in range(0, 12, 3)]

    def look():
        wrong = first_wrong(window_watch.Screen(path), window, rows, colours, x0, y0, scale)
        return wrong is None, wrong
    holds, wrong = window_watch.watch(within, look)
    if not holds:
        print(wrong)
        sys.exit(1)


if __name__ == "__main__":
    main()
