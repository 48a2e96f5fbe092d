#!/usr/bin/env python3
"""Draws the feedback icon's filmstrip: 14 frames of 66 x 66 pixels stacked vertically, written as a
32-bit bottom-up BMP with straight (not premultiplied) alpha.

Every frame is a rounded tile with a fingerprint (grey while the tab is inactive, blue while it is
active), a round badge at the lower right that shows the sensor's answer, and, on frames 7 to 13,
a plus sign at the upper left that marks a page that is not trained yet:

    frame  tile  badge                          frame  tile  plus  badge
    0      grey  none                           7      grey  yes   none
    1      grey  question mark on orange        8      grey  yes   question mark on orange
    2      grey  check mark on green            9      grey  yes   check mark on green
    3      blue  question mark on orange        10     blue  yes   question mark on orange
    4      blue  check mark on green            11     blue  yes   check mark on green
    5      blue  arrow on dark blue             12     blue  yes   arrow on dark blue
    6      blue  arrow on light blue            13     blue  yes   arrow on light blue

Usage: make_filmstrip.py <output.bmp>. Standard library only; the output is the same byte for byte
on every run.
"""

import math
import struct
import sys

SIDE = 66
FRAMES = 14
SAMPLES = 4  # per axis, for smooth edges

# Geometry in frame pixels (origin at the top left). The badge lies inside the icon's hit
# rectangle {31, 31, 62, 63}.
TILE = (2.0, 2.0, 54.0, 54.0, 10.0)          # left, top, right, bottom, corner radius
PRINT_CENTRE = (28.0, 29.0)
BADGE_CENTRE = (47.0, 47.0)
BADGE_RADIUS = 14.0
BADGE_RING = 2.0
PLUS_CENTRE = (12.0, 12.0)
PLUS_RADIUS = 10.0

GREY = (0x8C, 0x91, 0x98)
GREY_EDGE = (0x5E, 0x63, 0x6A)
BLUE = (0x2F, 0x6F, 0xD0)
BLUE_EDGE = (0x1C, 0x46, 0x8C)
RIDGE = (0xF4, 0xF6, 0xF8)
WHITE = (0xFF, 0xFF, 0xFF)
ORANGE = (0xF0, 0x8C, 0x12)
GREEN = (0x2E, 0xA0, 0x4E)
DARK_BLUE = (0x14, 0x32, 0x78)
LIGHT_BLUE = (0x4F, 0xB0, 0xF0)
PLUS_FILL = (0x23, 0x9B, 0x3C)


def rounded_box(x, y, box):
    left, top, right, bottom, radius = box
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) - radius


def segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def fingerprint(x, y):
    """Inside a ridge: loops around the print's centre, open towards the bottom."""
    px, py = PRINT_CENTRE
    if rounded_box(x, y, TILE) > -4.0:
        return False
    r = math.hypot(x - px, (y - py) * 0.85)
    angle = math.degrees(math.atan2(y - py, x - px))  # 90 points down
    if r > 21.0:
        return False
    if r > 3.0 and 70.0 < angle < 110.0:
        return False  # the loops' opening
    phase = (r % 4.5) / 4.5
    return 0.25 < phase < 0.62


def question_mark(x, y):
    cx, cy = BADGE_CENTRE
    r = math.hypot(x - cx, y - (cy - 4.0))
    angle = math.degrees(math.atan2(y - (cy - 4.0), x - cx))
    if abs(r - 4.5) < 1.6 and not (40.0 < angle < 160.0):
        return True
    if segment(x, y, cx + 3.2, cy - 0.8, cx, cy + 2.5) < 1.6:
        return True
    if segment(x, y, cx, cy + 2.5, cx, cy + 4.0) < 1.6:
        return True
    return math.hypot(x - cx, y - (cy + 7.5)) < 1.8


def check_mark(x, y):
    cx, cy = BADGE_CENTRE
    return (segment(x, y, cx - 6.0, cy + 0.5, cx - 2.0, cy + 5.0) < 1.9
            or segment(x, y, cx - 2.0, cy + 5.0, cx + 6.5, cy - 5.5) < 1.9)


def arrow(x, y):
    cx, cy = BADGE_CENTRE
    if segment(x, y, cx - 7.0, cy, cx + 1.0, cy) < 1.8:
        return True
    # Head: a triangle pointing right.
    hx = x - (cx + 7.0)
    return -7.0 <= hx <= 0.0 and abs(y - cy) <= -hx * 0.9


def plus_sign(x, y):
    cx, cy = PLUS_CENTRE
    return (abs(x - cx) < 1.7 and abs(y - cy) < 6.0) or (abs(y - cy) < 1.7 and abs(x - cx) < 6.0)


def coverage(inside):
    """Fraction of each pixel's samples for which inside(x, y) holds, as rows of floats."""
    rows = []
    for py in range(SIDE):
        row = []
        for px in range(SIDE):
            hits = 0
            for sy in range(SAMPLES):
                y = py + (sy + 0.5) / SAMPLES
                for sx in range(SAMPLES):
                    if inside(px + (sx + 0.5) / SAMPLES, y):
                        hits += 1
            row.append(hits / (SAMPLES * SAMPLES))
        rows.append(row)
    return rows


def over(below, colour, alpha):
    """Straight-alpha 'over' of one colour with the given alpha onto (r, g, b, a) floats."""
    r, g, b, a = below
    out_a = alpha + a * (1.0 - alpha)
    if out_a <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = [(c * alpha + d * a * (1.0 - alpha)) / out_a for c, d in zip(colour, (r, g, b))]
    return (mix[0], mix[1], mix[2], out_a)


MASKS = {
    'tile': coverage(lambda x, y: rounded_box(x, y, TILE) <= 0.0),
    'tile_inner': coverage(lambda x, y: rounded_box(x, y, TILE) <= -1.5),
    'print': coverage(fingerprint),
    'badge_ring': coverage(lambda x, y: math.hypot(x - BADGE_CENTRE[0], y - BADGE_CENTRE[1]) <= BADGE_RADIUS),
    'badge': coverage(lambda x, y: math.hypot(x - BADGE_CENTRE[0], y - BADGE_CENTRE[1])
                      <= BADGE_RADIUS - BADGE_RING),
    'question': coverage(question_mark),
    'check': coverage(check_mark),
    'arrow': coverage(arrow),
    'plus_ring': coverage(lambda x, y: math.hypot(x - PLUS_CENTRE[0], y - PLUS_CENTRE[1]) <= PLUS_RADIUS),
    'plus_disc': coverage(lambda x, y: math.hypot(x - PLUS_CENTRE[0], y - PLUS_CENTRE[1])
                          <= PLUS_RADIUS - 1.5),
    'plus': coverage(plus_sign),
}

BADGES = {
    None: None,
    'question': (ORANGE, 'question'),
    'check': (GREEN, 'check'),
    'arrow_dark': (DARK_BLUE, 'arrow'),
    'arrow_light': (LIGHT_BLUE, 'arrow'),
}

# (blue tile, plus sign, badge) per frame, in frame order.
FRAME_TABLE = [
    (False, False, None), (False, False, 'question'), (False, False, 'check'),
    (True, False, 'question'), (True, False, 'check'), (True, False, 'arrow_dark'), (True, False, 'arrow_light'),
    (False, True, None), (False, True, 'question'), (False, True, 'check'),
    (True, True, 'question'), (True, True, 'check'), (True, True, 'arrow_dark'), (True, True, 'arrow_light'),
]


def draw_frame(blue, plus, badge):
    fill, edge = (BLUE, BLUE_EDGE) if blue else (GREY, GREY_EDGE)
    pixels = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            p = (0.0, 0.0, 0.0, 0.0)
            p = over(p, edge, MASKS['tile'][y][x])
            # A light fall from top to bottom over the tile's inside.
            shade = 1.08 - 0.16 * y / SIDE
            p = over(p, tuple(min(255.0, c * shade) for c in fill), MASKS['tile_inner'][y][x])
            p = over(p, RIDGE, 0.9 * MASKS['print'][y][x])
            if badge is not None:
                colour, glyph = BADGES[badge]
                p = over(p, WHITE, MASKS['badge_ring'][y][x])
                p = over(p, colour, MASKS['badge'][y][x])
                p = over(p, WHITE, MASKS[glyph][y][x])
            if plus:
                p = over(p, WHITE, MASKS['plus_ring'][y][x])
                p = over(p, PLUS_FILL, MASKS['plus_disc'][y][x])
                p = over(p, WHITE, MASKS['plus'][y][x])
            row.append(p)
        pixels.append(row)
    return pixels


def to_byte(value):
    return max(0, min(255, int(round(value))))


def write_bmp(path, rows):
    """rows: top row first, each a list of (r, g, b, a) floats (colours 0-255, alpha 0-1)."""
    width, height = len(rows[0]), len(rows)
    image = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b, a in row:
            alpha = to_byte(a * 255.0)
            if alpha == 0:
                image += b'\0\0\0\0'
            else:
                image += bytes((to_byte(b), to_byte(g), to_byte(r), alpha))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 32, 0, len(image), 2835, 2835, 0, 0)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(image), 0, 0, 14 + len(info))
    with open(path, 'wb') as out:
        out.write(header + info + image)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_filmstrip.py <output.bmp>')
    rows = []
    for blue, plus, badge in FRAME_TABLE:
        rows.extend(draw_frame(blue, plus, badge))
    assert len(rows) == SIDE * FRAMES
    write_bmp(sys.argv[1], rows)


if __name__ == '__main__':
    main()
