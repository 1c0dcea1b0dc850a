#!/usr/bin/env python3
"""Turns a screenshot that `xwd -root` took of a 24-bit screen into a PNG file: xwd_to_png.py IN.xwd OUT.png"""
import struct
import sys
import zlib


def main():
    data = open(sys.argv[1], "rb").read()
    fields = struct.unpack_from(">25I", data, 0)
    header_size, width, height, byte_order = fields[0], fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line, colour_count = fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit(f"{bits_per_pixel} bits a pixel: only a 24-bit screen is read")
    step = bits_per_pixel // 8
    start = header_size + 12 * colour_count
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line : start + y * bytes_per_line + step * width]
        if byte_order == 0:  # least significant byte first: B, G, R and, in 32 bits, one unused
            pixels = bytes(c for i in range(0, len(line), step) for c in (line[i + 2], line[i + 1], line[i]))
        else:
            first = step - 3
            pixels = bytes(c for i in range(0, len(line), step) for c in line[i + first : i + first + 3])
        rows.append(b"\0" + pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")
    open(sys.argv[2], "wb").write(png)


if __name__ == "__main__":
    main()
