#!/usr/bin/env python3
"""Writes a part of an X screen dump (XWD, as Xvfb -fbdir keeps it) as an RGB PNG, to look at.

    xwd_to_png.py SCREEN OUT.png X Y WIDTH HEIGHT

For 32-bit TrueColor screens only. Standard library only.
"""
import struct
import sys
import zlib


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    screen_width, screen_height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    if version != 7 or bits_per_pixel != 32:
        sys.exit(f"{sys.argv[1]}: not a 32-bit XWD dump")
    x0, y0, width, height = (int(v) for v in sys.argv[3:7])
    width = min(width, screen_width - x0)
    height = min(height, screen_height - y0)
    start = header_size + 12 * fields[19]
    order = "<" if byte_order == 0 else ">"
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    rows = bytearray()
    for y in range(y0, y0 + height):
        rows.append(0)  # no filter
        line = data[start + y * bytes_per_line + 4 * x0:][: 4 * width]
        for (value,) in struct.iter_unpack(order + "I", line):
            rows.extend((value & mask) >> shift for mask, shift in zip(masks, shifts))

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
