#!/usr/bin/env python3
"""Prints pixels of a vexar screenshot (an 8-bit indexed PNG) as palette indices.

    png_pixels.py FILE X,Y ...   the colour index at each point, one a line
    png_pixels.py FILE --digest  a digest of all pixels (equal pictures, equal digests)
    png_pixels.py FILE --digest X0,Y0,X1,Y1  a digest of the pixels of that rectangle (inclusive)

Reads only what the game's own writer produces (8-bit palette, no interlace); anything else is
an error. Standard library only.
"""
import hashlib
import struct
import sys
import zlib


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # by colour type: grey, RGB, palette, grey+alpha, RGBA


def read_png(path, accepted, refusal):
    """Every row of the PNG at `path` unfiltered, as (width, height, depth, colour type, channels,
    palette, rows). `accepted(depth, colour_type, interlace)` says whether its form is one the
    caller reads; the program stops with `path: refusal` when it is not."""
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
    width, height, depth, colour_type, _, _, interlace = header
    channels = CHANNELS.get(colour_type)
    if channels is None or not accepted(depth, colour_type, interlace):
        sys.exit(f"{path}: {refusal}")
    step = max(1, channels * depth // 8)  # the bytes of a pixel, for the filters
    stride = (width * channels * depth + 7) // 8
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            up_left = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[i] = (line[i] + pred) & 255
        previous = line
        rows.append(line)
    return width, height, depth, colour_type, channels, palette, rows


def read_indices(path):
    width, height, depth, _, _, palette, lines = read_png(
        path, lambda depth, colour_type, interlace:
        colour_type == 3 and interlace == 0 and depth in (1, 2, 4, 8), "not an indexed PNG")
    per_byte = 8 // depth
    rows = []
    for line in lines:
        pixels = []
        for x in range(width):
            byte = line[x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            pixels.append((byte >> shift) & ((1 << depth) - 1))
        rows.append(pixels)
    return width, height, rows, palette


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    width, height, rows, palette = read_indices(sys.argv[1])
    if sys.argv[2] == "--digest":
        x0, y0, x1, y1 = 0, 0, width - 1, height - 1
        if len(sys.argv) > 3:
            x0, y0, x1, y1 = (int(v) for v in sys.argv[3].split(","))
        digest = hashlib.sha256(palette or b"")
        for row in rows[y0:y1 + 1]:
            digest.update(bytes(row[x0:x1 + 1]))
        print(f"{x1 - x0 + 1}x{y1 - y0 + 1} {digest.hexdigest()}")
        return
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        print(rows[y][x])


if __name__ == "__main__":
    main()
