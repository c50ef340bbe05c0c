#!/usr/bin/env python3
"""Writes a part of an X screen dump (XWD, as Xvfb -fbdir keeps it) as an RGB PNG, to look at.

    xwd_to_png.py SCREEN OUT.png X Y WIDTH HEIGHT

For 32-bit TrueColor screens only. Standard library only.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
import window_watch  # noqa: E402


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    screen = window_watch.Screen(sys.argv[1])
    x0, y0, width, height = (int(v) for v in sys.argv[3:7])
    width = min(width, screen.width - x0)
    height = min(height, screen.height - y0)
    rows = bytearray()
    for y in range(y0, y0 + height):
        rows.append(0)  # no filter
        rows.extend(screen.rgb_row(x0, y, width))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(sys.argv[2], "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
