#!/usr/bin/env python3
"""Writes the client's built-in banner picture (bitmap resource 130): a
160 x 59 pixel, 24-bit Windows bitmap with an abstract design of our own:
a blue-to-teal gradient crossed by soft diagonal bands, with three rings.

    python3 tools/make_banner_bitmap.py src/platform/win32/main/Banner.bmp
"""
import math
import struct
import sys

WIDTH, HEIGHT = 160, 59


def pixel(x, y):
    t = x / (WIDTH - 1)
    # Gradient from deep blue (left) to teal (right).
    r, g, b = 20 + 10 * t, 60 + 110 * t, 140 + 20 * t
    # Soft diagonal bands.
    band = 0.5 + 0.5 * math.sin((x + 2 * y) / 9.0)
    light = 35 * band * band
    r, g, b = r + light, g + light, b + light
    # Three rings on the right half.
    for cx, cy, radius in ((112, 30, 18), (134, 22, 11), (146, 40, 7)):
        d = math.hypot(x - cx, y - cy)
        if abs(d - radius) < 1.6:
            r, g, b = 250, 250, 245
    return tuple(max(0, min(255, int(round(c)))) for c in (b, g, r))  # stored blue, green, red


def bitmap():
    row_size = (WIDTH * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(WIDTH):
            row.extend(pixel(x, y))
        row.extend(b"\0" * (row_size - len(row)))
        pixels.extend(row)
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as out:
        out.write(bitmap())
