#!/usr/bin/env python3
"""Draws the desktop icons of the game from its own hero picture.

The hero is the 8 x 9 picture the credits screen builds (cyan body, white feet), standing on a
black square with rounded corners: the game's own screen. Each size scales the picture by a whole
number so that every game pixel stays a crisp square. Writes data/icons/hicolor/NxN/apps/vexar.png.

    tools/make_icons.py [OUTPUT_DIR]
"""
import os
import struct
import sys
import zlib

HERO = [
    "...cc...",
    ".cccccc.",
    ".ccc..c.",
    "cccc..cc",
    "ccc.cccc",
    ".ccc....",
    ".cccccc.",
    "...cc...",
    "###..###",
]
COLOURS = {".": (0x00, 0x00, 0x00), "c": (0x00, 0xAA, 0xAA), "#": (0xAA, 0xAA, 0xAA)}
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def png(width, height, rows):
    """A minimal RGBA PNG: rows is a list of bytes objects of width * 4 bytes."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size):
    scale = max(1, (size * 3 // 4) // 9)
    left = (size - 8 * scale) // 2
    top = (size - 9 * scale) // 2
    radius = max(2, size // 8)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            # Rounded corners: transparent outside the quarter circles.
            cx = min(max(x, radius), size - 1 - radius)
            cy = min(max(y, radius), size - 1 - radius)
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
            gx, gy = (x - left) // scale, (y - top) // scale
            if 0 <= gx < 8 and 0 <= gy < 9 and x >= left and y >= top:
                r, g, b = COLOURS[HERO[gy][gx]]
            else:
                r, g, b = COLOURS["."]
            row += bytes((r, g, b, 255 if inside else 0))
        rows.append(bytes(row))
    return png(size, size, rows)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons", "hicolor")
    for size in SIZES:
        folder = os.path.join(out, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "vexar.png"), "wb") as f:
            f.write(icon(size))


if __name__ == "__main__":
    main()
