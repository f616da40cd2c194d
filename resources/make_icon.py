#!/usr/bin/env python3
"""Writes qrvInstaller.ico: one 48 x 48 image at 32 bits per pixel (BGRA with alpha).

The picture is a rounded navy square with a sky-blue disc and a white centre, a plain stand-in
for the product's icon. Edges are smoothed by sampling each pixel 4 x 4 times.

Usage: make_icon.py [output]   (default: qrvInstaller.ico beside this script)
"""
import math
import os
import struct
import sys

SIZE = 48
SAMPLES = 4


def coverage_rounded_square(x, y, margin=2.0, radius=9.0):
    lo, hi = margin, SIZE - margin
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    """RGBA of one sample point, or None outside the icon."""
    if not coverage_rounded_square(x, y):
        return None
    r = math.hypot(x - SIZE / 2, y - SIZE / 2)
    if r <= 6.0:
        return (255, 255, 255)
    if r <= 16.0:
        return (135, 206, 235)  # sky blue
    shade = y / SIZE  # navy at the top to a lighter blue at the bottom
    return (int(20 + 30 * shade), int(40 + 60 * shade), int(110 + 90 * shade))


def pixel(px, py):
    total = [0.0, 0.0, 0.0]
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            if c is not None:
                hits += 1
                for i in range(3):
                    total[i] += c[i]
    if hits == 0:
        return (0, 0, 0, 0)
    alpha = round(255 * hits / SAMPLES ** 2)
    return tuple(round(t / hits) for t in total) + (alpha,)


def icon_bytes():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    colour = bytearray()
    mask = bytearray()
    mask_row_bytes = ((SIZE + 31) // 32) * 4
    for row in reversed(rows):  # bitmaps are stored bottom-up
        bits = bytearray(mask_row_bytes)
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "qrvInstaller.ico")
    with open(output, "wb") as f:
        f.write(icon_bytes())


if __name__ == "__main__":
    main()
