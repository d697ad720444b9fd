#!/usr/bin/env python3
"""Prints pixels of an 8-bit RGB or RGBA PNG: png_pixels.py FILE SPEC...
A spec X,Y prints "X,Y r g b"; row:Y prints "x r g b" for every pixel of row Y and
column:X "y r g b" for every pixel of column X. Negative numbers count from the right
and bottom edges. Without specs it prints the size."""
import struct
import sys
import zlib


def read(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA without interlacing")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 255
        elif f == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, prev))
        elif f == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        prev = row
    return width, height, bpp, rows


def main():
    width, height, bpp, rows = read(sys.argv[1])
    if len(sys.argv) == 2:
        print(width, height)
        return
    for spec in sys.argv[2:]:
        if spec.startswith("row:"):
            y = int(spec[4:]) % height
            for x in range(width):
                print(x, *rows[y][x * bpp:x * bpp + 3])
            continue
        if spec.startswith("column:"):
            x = int(spec[7:]) % width
            for y in range(height):
                print(y, *rows[y][x * bpp:x * bpp + 3])
            continue
        x, y = (int(v) for v in spec.split(","))
        x, y = x % width, y % height
        r, g, b = rows[y][x * bpp:x * bpp + 3]
        print(f"{spec} {r} {g} {b}")


if __name__ == "__main__":
    main()
