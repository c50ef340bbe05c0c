#!/usr/bin/env python3
"""Prints the colours of points of an X screen dump, as Xvfb -fbdir keeps it (XWD format).

    xwd_pixel.py FILE X,Y ...   RRGGBB at each point, one a line

For 24- and 32-bit TrueColor screens only. Standard library only.
"""
import struct
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    colours = fields[19]
    if version != 7 or bits_per_pixel != 32:
        sys.exit(f"{sys.argv[1]}: not a 32-bit XWD dump")
    start = header_size + 12 * colours
    order = "<" if byte_order == 0 else ">"
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        if not (0 <= x < width and 0 <= y < height):
            sys.exit(f"{point}: off the screen")
        (value,) = struct.unpack(order + "I", data[start + y * bytes_per_line + 4 * x:][:4])
        rgb = []
        for mask in masks:
            shift = (mask & -mask).bit_length() - 1
            rgb.append((value & mask) >> shift)
        print("%02X%02X%02X" % tuple(rgb))


if __name__ == "__main__":
    main()
