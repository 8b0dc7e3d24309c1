#!/usr/bin/env python3
"""Draws the program icon, a stopwatch face, as a 32 x 32 16-colour ICO file.

Usage: tools/make_icon.py [output.ico]   (default: src/res/vexil.ico)

The file holds one image: a BITMAPINFOHEADER, the 16-entry palette, the 4-bit XOR
bitmap and the 1-bit AND mask, both stored bottom-up as the format requires.
"""
import math
import struct
import sys

SIZE = 32
# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GRAY, LIGHT_GRAY, RED, NAVY, WHITE = 0, 8, 7, 9, 4, 15
CLEAR = None  # transparent: AND mask bit set

CX, CY = 15.5, 18.0  # centre of the face
R_OUTER, R_RIM = 13.0, 11.2


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = colour

    # Crown and its stem on top, a small button at the upper right.
    for y in range(1, 3):
        for x in range(12, 20):
            put(x, y, DARK_GRAY if y == 1 else LIGHT_GRAY)
    for y in range(3, 6):
        for x in range(14, 18):
            put(x, y, DARK_GRAY)
    for i in range(3):
        for j in range(3):
            put(25 + i - j // 2, 5 + i + j, DARK_GRAY)

    # Case (navy rim) and white face.
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - CX - 0.5, y + 0.5 - CY)
            if d <= R_RIM:
                put(x, y, WHITE)
            elif d <= R_OUTER:
                put(x, y, NAVY)

    # Twelve marks, long at the quarters.
    for k in range(12):
        a = k * math.pi / 6
        inner = 7.5 if k % 3 == 0 else 9.0
        r = inner
        while r <= 10.5:
            put(int(CX + 0.5 + r * math.sin(a)), int(CY - r * math.cos(a)), BLACK)
            r += 0.25

    def hand(angle_deg, length, colour, width=0):
        a = math.radians(angle_deg)
        r = 0.0
        while r <= length:
            x = CX + 0.5 + r * math.sin(a)
            y = CY - r * math.cos(a)
            put(int(x), int(y), colour)
            if width:
                put(int(x + math.cos(a)), int(y + math.sin(a)), colour)
            r += 0.2

    hand(300, 6.0, BLACK, width=1)  # minute hand
    hand(45, 9.5, RED)  # second hand
    put(int(CX + 0.5), int(CY), RED)
    return px


def encode(px):
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):
        row = px[y]
        for x in range(0, SIZE, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            xor.append((hi << 4) | lo)
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += struct.pack(">I", bits)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "src/res/vexil.ico"
    with open(out, "wb") as f:
        f.write(encode(draw()))


if __name__ == "__main__":
    main()
