#!/usr/bin/env python3
"""Whether a window's icon (_NET_WM_ICON, as `xprop -notype -f _NET_WM_ICON 32c ' $0+'` prints
it, on standard input) is the picture of an RGBA PNG file, pixel for pixel.

    xprop ... | wm_icon.py ICON.png

Exit status 0 when it is, 1 (saying where they differ) when not. Standard library only.
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
import png_pixels  # noqa: E402


def read_rgba(path):
    """The pixels of an 8-bit RGBA PNG without interlace, as 0xAARRGGBB values, row by row."""
    width, height, _, _, _, _, rows = png_pixels.read_png(
        path, lambda depth, colour_type, interlace: (depth, colour_type, interlace) == (8, 6, 0),
        "not an 8-bit RGBA PNG")
    pixels = []
    for line in rows:
        for x in range(width):
            r, g, b, a = line[4 * x:4 * x + 4]
            pixels.append(a << 24 | r << 16 | g << 8 | b)
    return width, height, pixels


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    width, height, wanted = read_rgba(sys.argv[1])
    text = sys.stdin.read()
    try:
        # "_NET_WM_ICON 128, 128, ...", or "_NET_WM_ICON:  not found."
        shown = [int(v) for v in text.split(None, 1)[1].replace(" ", "").split(",")]
    except (IndexError, ValueError):
        print(f"the window has no icon: {text.strip()[:200]}")
        return 1
    if shown[:2] != [width, height]:
        print(f"the window's icon is {shown[0]} x {shown[1]}, the file's {width} x {height}")
        return 1
    # A fully transparent pixel is transparent, whatever its colour.
    same = [a == b or (a >> 24 == 0 and b >> 24 == 0) for a, b in zip(shown[2:], wanted)]
    if len(shown) - 2 != len(wanted) or not all(same):
        first = same.index(False) if not all(same) else min(len(same), len(wanted))
        print(f"the window's icon differs from {sys.argv[1]} at pixel {first % width},"
              f"{first // width}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
