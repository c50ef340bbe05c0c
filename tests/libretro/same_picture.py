#!/usr/bin/env python3
"""Whether two PNG files show the same picture, pixel for pixel in RGB.

    same_picture.py A.png B.png   exit 0 if they do; else 1, with how many pixels differ

Reads 8-bit RGB, RGBA and palette PNGs without interlace (the game's screenshots and
RetroArch's); standard library only.
"""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgb(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, header, palette = 8, b"", None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4, 3: 1}.get(colour)
    if depth != 8 or interlace != 0 or channels is None:
        sys.exit(f"{path}: not an 8-bit RGB, RGBA or palette PNG without interlace")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append(line)
        previous = line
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
