#!/usr/bin/env python3
"""Whether two PNG files show the same picture, pixel for pixel in RGB.

    same_picture.py A.png B.png   exit 0 if they do; else 1, with how many pixels differ

Reads 8-bit RGB, RGBA and palette PNGs without interlace (the game's screenshots and
RetroArch's); standard library only.
"""
import os
import sys

# The PNG reader of the window's tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import png_pixels  # noqa: E402


def read_rgb(path):
    width, height, _, _, channels, palette, rows = png_pixels.read_png(
        path, lambda depth, colour_type, interlace:
        depth == 8 and interlace == 0 and colour_type in (2, 3, 6),
        "not an 8-bit RGB, RGBA or palette PNG without interlace")
    pixels = []
    for line in rows:
        for x in range(width):
            if channels == 1:
                pixels.append(bytes(palette[3 * line[x]:3 * line[x] + 3]))
            else:
                pixels.append(bytes(line[x * channels:x * channels + 3]))
    return width, height, pixels


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    a, b = read_rgb(sys.argv[1]), read_rgb(sys.argv[2])
    if a[:2] != b[:2]:
        print(f"sizes differ: {a[0]}x{a[1]} and {b[0]}x{b[1]}")
        return 1
    differ = sum(1 for p, q in zip(a[2], b[2]) if p != q)
    if differ:
        print(f"{differ} pixels differ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
