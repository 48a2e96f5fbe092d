#!/usr/bin/env python3
"""Draws icon 111 of the plug-in's dialogs: the feedback icon's active tile with its check-mark
badge, taken from the filmstrip's drawing (make_filmstrip.py) and scaled down by area to 32 x 32
and 16 x 16 pixels, written as an ICO file with two 32-bit images.

Usage: make_dialog_icon.py <output.ico>. Standard library only; the output is the same byte for
byte on every run.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_filmstrip as filmstrip  # noqa: E402

SIZES = (32, 16)


def scaled(pixels, side):
    """Area average of straight-alpha pixels (premultiplied while summing) to side x side."""
    source = len(pixels)
    step = source / side
    out = []
    for oy in range(side):
        y0, y1 = oy * step, (oy + 1) * step
        row = []
        for ox in range(side):
            x0, x1 = ox * step, (ox + 1) * step
            acc = [0.0, 0.0, 0.0, 0.0]
            area = 0.0
            for sy in range(int(y0), min(source, int(y1) + 1)):
                wy = min(y1, sy + 1) - max(y0, sy)
                if wy <= 0:
                    continue
                for sx in range(int(x0), min(source, int(x1) + 1)):
                    wx = min(x1, sx + 1) - max(x0, sx)
                    if wx <= 0:
                        continue
                    r, g, b, a = pixels[sy][sx]
                    w = wx * wy
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
                    area += w
            alpha = acc[3] / area
            if alpha <= 0.0:
                row.append((0.0, 0.0, 0.0, 0.0))
            else:
                row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], alpha))
        out.append(row)
    return out


def icon_image(rows):
    """BITMAPINFOHEADER (double height), bottom-up BGRA rows, then the AND mask."""
    side = len(rows)
    colour = bytearray()
    mask = bytearray()
    mask_stride = ((side + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            alpha = filmstrip.to_byte(a * 255.0)
            if alpha == 0:
                colour += b'\0\0\0\0'
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                colour += bytes((filmstrip.to_byte(b), filmstrip.to_byte(g), filmstrip.to_byte(r), alpha))
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, side, side * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_dialog_icon.py <output.ico>')
    frame = filmstrip.draw_frame(True, False, 'check')
    images = [icon_image(scaled(frame, side)) for side in SIZES]
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b''
    for side, image in zip(SIZES, images):
        entries += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[1], 'wb') as out:
        out.write(directory + entries + b''.join(images))


if __name__ == '__main__':
    main()
