#!/usr/bin/env python3
"""Draws the program icon, a grey desk telephone, and writes it as PNG files.

    tools/make_icon.py resources/zelk-icon.png [resources/zelk-icon-16.png]
    tools/make_icon.py --size 48 desktop/icons/zelk-48.png

The first file gets the 32x32 icon (SM_CXICON x SM_CYICON), the optional second a 16x16 one
for window managers that ask for a small icon. --size draws the icon at another size for the
desktop's icon theme. The picture is built from a few shapes (a
handset on the cradle of a body with a round dial) in the grey chiselled look of the programs:
light grey faces lit from the upper left, white edges facing the light, dark edges facing away,
and a black outline. The 16x16 icon averages the 32x32 picture; other sizes sample the shapes
4 x 4 times in each of their pixels, so curves stay smooth at any size while the edges keep their
width relative to the telephone.
No imaging library is needed.
"""
import math
import struct
import sys
import zlib

# Colours (red, green, blue)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
FACE = (192, 192, 192)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
HANDSET = (96, 96, 104)
HANDSET_LIGHT = (168, 168, 176)
DIAL_FACE = (232, 232, 224)
HOLE = (48, 48, 48)


# ---- shapes, in icon pixels on a 32 x 32 canvas (x right, y down) --------------------------

def in_rounded_rect(x, y, left, top, right, bottom, r):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top + r), bottom - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_body(x, y):
    # A trapezoid, narrow at the cradle and wide at the foot, with rounded upper corners.
    top, bottom = 13.0, 29.0
    if not (top <= y <= bottom):
        return False
    t = (y - top) / (bottom - top)
    half = 9.0 + 5.5 * t
    if abs(x - 16.0) > half:
        return False
    # round the two upper corners
    for cx in (16.0 - 9.0 + 2.0, 16.0 + 9.0 - 2.0):
        if y < top + 2.0 and abs(x - 16.0) > 7.0:
            return in_circle(x, y, cx, top + 2.0, 2.0)
    return True


def in_foot(x, y):
    return in_rounded_rect(x, y, 1.5, 27.0, 30.5, 30.0, 1.0)


def in_cradle(x, y):
    # Two short forks on the top of the body that hold the handset.
    return in_rounded_rect(x, y, 7.5, 10.0, 11.0, 14.0, 0.8) or in_rounded_rect(x, y, 21.0, 10.0, 24.5, 14.0, 0.8)


def in_handset(x, y):
    # A grip bowed upwards, with an ear piece and a mouth piece at its ends.
    bow = 1.2 * (1.0 - ((x - 16.0) / 12.0) ** 2)
    grip = 6.5 <= x <= 25.5 and 4.0 - bow <= y <= 7.5 - bow
    ear = in_rounded_rect(x, y, 1.5, 3.5, 9.5, 11.5, 2.5)
    mouth = in_rounded_rect(x, y, 22.5, 3.5, 30.5, 11.5, 2.5)
    return grip or ear or mouth


DIAL_X, DIAL_Y, DIAL_R = 16.0, 20.5, 7.0


def in_dial(x, y):
    return in_circle(x, y, DIAL_X, DIAL_Y, DIAL_R)


def in_hole(x, y):
    # Finger holes round the dial, the finger stop at the lower right left free.
    for k in range(8):
        a = math.radians(-45 - k * 36)
        hx = DIAL_X + 4.6 * math.cos(a)
        hy = DIAL_Y - 4.6 * math.sin(a)
        if in_circle(x, y, hx, hy, 1.1):
            return True
    return False


def in_hub(x, y):
    return in_circle(x, y, DIAL_X, DIAL_Y, 1.9)


# ---- shading --------------------------------------------------------------------------------

EDGE = 1.0  # the width of the lit and shaded edges, in pixels


def bevel(inside, x, y, face, light, dark):
    """The colour of a raised part at (x, y): light along the edges facing the upper left, dark
    along those facing the lower right."""
    if not inside(x - EDGE, y - EDGE) or not inside(x - EDGE, y) or not inside(x, y - EDGE):
        return light
    if not inside(x + EDGE, y + EDGE) or not inside(x + EDGE, y) or not inside(x, y + EDGE):
        return dark
    return face


def sunken(inside, x, y, face, light, dark):
    """The colour of a hollow at (x, y): dark along its upper left rim, light along the lower right."""
    if not inside(x - EDGE, y - EDGE) or not inside(x, y - EDGE) or not inside(x - EDGE, y):
        return dark
    if not inside(x + EDGE, y + EDGE) or not inside(x + EDGE, y) or not inside(x, y + EDGE):
        return light
    return face


def in_phone(x, y):
    return in_handset(x, y) or in_cradle(x, y) or in_body(x, y) or in_foot(x, y)


def sample(x, y):
    """The colour at icon coordinates (x, y), or None outside the telephone."""
    if in_handset(x, y):
        return bevel(in_handset, x, y, HANDSET, HANDSET_LIGHT, BLACK)
    if in_dial(x, y):
        if in_hub(x, y):
            return bevel(in_hub, x, y, FACE, WHITE, SHADOW)
        if in_hole(x, y):
            return HOLE
        return sunken(in_dial, x, y, DIAL_FACE, WHITE, SHADOW)
    if in_cradle(x, y):
        return bevel(in_cradle, x, y, SHADOW, FACE, DARK)
    if in_body(x, y):
        return bevel(in_body, x, y, FACE, WHITE, SHADOW)
    if in_foot(x, y):
        return bevel(in_foot, x, y, SHADOW, FACE, DARK)
    # The black outline, one pixel wide, round everything.
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7)):
        if in_phone(x + dx, y + dy):
            return BLACK
    return None


def render(size):
    """Rows of (r, g, b, a) pixels. The picture is drawn on the 32-pixel grid: at 32 pixels one
    sample per pixel keeps every edge crisp; 16 pixels average the 32-pixel picture; any other
    size takes 4 x 4 samples spread evenly over each of its pixels."""
    if 32 % size == 0:
        samples = 32 // size
        # Sample at the centres of the 32-pixel grid's pixels.
        offsets = [k + 0.5 for k in range(samples)]
    else:
        samples = 4
        offsets = [(k + 0.5) * 32.0 / size / samples for k in range(samples)]
    scale = 32.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = n = 0
            for oy in offsets:
                for ox in offsets:
                    c = sample(px * scale + ox, py * scale + oy)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        n += 1
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                alpha = round(255 * n / (samples * samples))
                row.append((round(r / n), round(g / n), round(b / n), alpha))
        rows.append(row)
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--size" and args[1].isdigit() and 8 <= int(args[1]) <= 1024:
        with open(args[2], "wb") as f:
            f.write(png(render(int(args[1]))))
        return
    if len(args) not in (1, 2) or args[0].startswith("--"):
        sys.exit("usage: make_icon.py OUTPUT-32.png [OUTPUT-16.png]\n"
                 "       make_icon.py --size PIXELS OUTPUT.png")
    for path, size in zip(args, (32, 16)):
        with open(path, "wb") as f:
            f.write(png(render(size)))


if __name__ == "__main__":
    main()
