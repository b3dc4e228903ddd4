#!/usr/bin/env python3
"""Draws the default wizard images: WizardImage.bmp (164 x 314, the Welcome
and Finished pages) and WizardSmallImage.bmp (55 x 55, the corner of the
other pages). A calm blue-green gradient with a few soft rings, written as
uncompressed 24-bit BMP files, as the engine loads them.

Run it from anywhere; it writes beside itself. The output is the same on
every run, so the committed files can be checked by running it again.
"""

import math
import os
import struct

TOP = (22, 58, 88)        # deep blue
BOTTOM = (92, 158, 164)   # soft sea green
RING = (236, 244, 240)    # nearly white


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ring_cover(x, y, cx, cy, radius, width):
    """How much of pixel (x, y) a ring of the given radius and width covers,
    with a one-pixel soft edge."""
    distance = abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius)
    return max(0.0, min(1.0, width / 2 + 0.5 - distance))


def draw(width, height, rings, diagonal):
    """Rows top to bottom of (r, g, b) pixels. rings: (cx, cy, radius,
    width, strength) in pixels; diagonal: the gradient runs from the top
    left corner to the bottom right one instead of top to bottom."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if diagonal:
                t = (x + y) / (width + height - 2)
            else:
                t = y / (height - 1)
            # A gentle curve keeps the upper part dark and calm.
            colour = mix(TOP, BOTTOM, t * t * (3 - 2 * t))
            for cx, cy, radius, ring_width, strength in rings:
                colour = mix(colour, RING, strength * ring_cover(x, y, cx, cy, radius, ring_width))
            row.append(tuple(int(round(c)) for c in colour))
        rows.append(row)
    return rows


def bmp(rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # BMP rows run bottom to top
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    large = draw(164, 314, [
        (30, 262, 96, 2.0, 0.28),
        (30, 262, 70, 1.5, 0.22),
        (30, 262, 44, 1.2, 0.16),
        (128, 196, 34, 1.5, 0.20),
        (128, 196, 18, 1.2, 0.14),
    ], diagonal=False)
    small = draw(55, 55, [
        (40, 40, 24, 2.0, 0.45),
        (40, 40, 13, 1.5, 0.35),
    ], diagonal=True)
    for name, rows in (("WizardImage.bmp", large), ("WizardSmallImage.bmp", small)):
        with open(os.path.join(here, name), "wb") as out:
            out.write(bmp(rows))


if __name__ == "__main__":
    main()
