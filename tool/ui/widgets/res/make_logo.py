#!/usr/bin/env python3
"""Draws the logo strip of the main window (225 x 70 pixels, 24 bits).

Run it again after a change: python3 make_logo.py > logo.bmp
The output depends on nothing but this file.
"""
import struct
import sys

WIDTH, HEIGHT = 225, 70

# 5 x 7 glyphs, one string per row, '#' is ink.
GLYPHS = {
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
}


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def draw():
    sky, paper = (32, 120, 196), (236, 244, 252)
    pixels = [[blend(sky, paper, min(1.0, x / (WIDTH * 0.75))) for x in range(WIDTH)] for _ in range(HEIGHT)]

    def fill(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(HEIGHT, y1)):
            for x in range(max(0, x0), min(WIDTH, x1)):
                pixels[y][x] = colour

    # An open book: two pages and a spine.
    for i in range(22):
        fill(10 + i, 20 + i // 4, 11 + i, 56 - i // 6, (255, 255, 255))
        fill(33 + i, 20 + (21 - i) // 4, 34 + i, 56 - (21 - i) // 6, (255, 255, 255))
    fill(32, 20, 34, 56, (20, 60, 110))
    for row in range(26, 50, 5):
        fill(14, row, 29, row + 1, (150, 180, 210))
        fill(37, row, 52, row + 1, (150, 180, 210))

    # A reading pen resting across the right page.
    for i in range(34):
        x, y = 44 + i, 52 - i
        fill(x, y, x + 5, y + 5, (250, 180, 40))
    fill(42, 54, 46, 58, (60, 60, 60))

    # The name, in large block letters.
    scale, left, top = 5, 92, 17
    for glyph in "VYR3":
        for gy, line in enumerate(GLYPHS[glyph]):
            for gx, cell in enumerate(line):
                if cell == "#":
                    fill(left + gx * scale, top + gy * scale, left + (gx + 1) * scale, top + (gy + 1) * scale,
                         (16, 48, 96))
        left += 6 * scale
    fill(92, 56, 206, 58, (250, 180, 40))
    return pixels


def bmp(pixels):
    stride = (WIDTH * 3 + 3) & ~3
    rows = []
    for row in reversed(pixels):  # bottom-up
        data = b"".join(bytes((b, g, r)) for r, g, b in row)
        rows.append(data + b"\0" * (stride - len(data)))
    image = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(image), 0, 0, 14 + len(info))
    return header + info + image


if __name__ == "__main__":
    sys.stdout.buffer.write(bmp(draw()))
