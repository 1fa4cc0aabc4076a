#!/usr/bin/env python3
"""Draws the program icon, a 32x32 desk telephone, and writes it as a PNG.

    tools/make_icon.py resources/zelk-icon.png

The picture is drawn from a few shapes on a pixel grid (no imaging library needed): a handset
resting on the cradle of a body with a round dial. Transparent outside the telephone.
"""
import struct
import sys
import zlib

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)
OUTLINE = (0, 0, 0, 255)
BODY = (176, 24, 24, 255)
SHINE = (232, 96, 88, 255)
DIAL = (240, 240, 232, 255)
HOLE = (64, 64, 64, 255)


def inside_body(x, y):
    # A trapezoid: narrow at the cradle (y=13), wide at the foot (y=28).
    if y < 13 or y > 28:
        return False
    half = 8 + (y - 13) * 6 // 15
    return abs(x - 15.5) <= half


def inside_handset(x, y):
    # A bar across the top with an ear and a mouth cup hanging at each end.
    bar = 4 <= y <= 8 and 3 <= x <= 28
    left_cup = 4 <= y <= 12 and 2 <= x <= 8
    right_cup = 4 <= y <= 12 and 23 <= x <= 29
    return bar or left_cup or right_cup


def inside_dial(x, y, r=5.5):
    return (x - 15.5) ** 2 + (y - 20.5) ** 2 <= r * r


def fill(x, y):
    if inside_handset(x, y):
        return SHINE if y == 5 and 5 <= x <= 26 else BODY
    if inside_dial(x, y, 2.0):
        return BODY
    if inside_dial(x, y):
        for hx, hy in ((15.5, 16.5), (19, 18), (19.5, 22), (16, 24.5), (12, 22.5), (12, 18.5)):
            if (x - hx) ** 2 + (y - hy) ** 2 <= 0.8:
                return HOLE
        return DIAL
    if inside_body(x, y):
        return BODY
    return None


def pixel(x, y):
    own = fill(x, y)
    if own is not None:
        return own
    # One-pixel outline around every shape.
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE and fill(x + dx, y + dy) is not None:
            return OUTLINE
    return TRANSPARENT


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.png")
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
