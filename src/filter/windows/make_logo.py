#!/usr/bin/env python3
"""Draws the maker's logo of the help page, a 24-bit BMP file: a play sign and the word QUMO on a blue ground."""
import struct
import sys

WIDTH, HEIGHT = 266, 82  # 177 x 50 dialog units in the page's font
SCALE = 6
LETTERS = {  # 5 x 7 cells, the top row first
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
}


def ground(x, y):
    """Deep blue at the left, turning to teal at the right, and darker towards the bottom."""
    t, shade = x / (WIDTH - 1), 1 - 0.35 * y / (HEIGHT - 1)
    return tuple(round(shade * (a + (b - a) * t)) for a, b in ((40, 10), (60, 150), (150, 170)))  # R, G, B


def draw():
    pixels = [[ground(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    top = (HEIGHT - 7 * SCALE) // 2
    # The play sign: a triangle as tall as the letters.
    for y in range(7 * SCALE):
        reach = round((1 - abs(2 * y / (7 * SCALE - 1) - 1)) * 5 * SCALE)
        for x in range(18, 18 + reach):
            pixels[top + y][x] = (255, 200, 40)
    left = 18 + 5 * SCALE + 2 * SCALE
    for letter in "QUMO":
        for row, cells in enumerate(LETTERS[letter]):
            for column, cell in enumerate(cells):
                if cell == "1":
                    for y in range(SCALE):
                        for x in range(SCALE):
                            pixels[top + row * SCALE + y][left + column * SCALE + x] = (255, 255, 255)
        left += 6 * SCALE
    return pixels


def bmp(pixels):
    row_size = (3 * WIDTH + 3) // 4 * 4
    body = b"".join(
        bytes(c for r, g, b in row for c in (b, g, r)).ljust(row_size, b"\0") for row in reversed(pixels)
    )
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(body), 0, 0, 14 + len(info)) + info + body


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as file:
        file.write(bmp(draw()))
