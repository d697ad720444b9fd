#!/usr/bin/env python3
"""The X server's picture of a window of $DISPLAY: x_window_picture.py WINDOW [OUT.png]
prints "WIDTH HEIGHT COLOURFUL DARK", the counts of colourful pixels (channels at
least 64 apart, as emoji art is and the saver's black or grey is not) and of black
ones, and writes the picture as a PNG when asked. Uses libX11 directly through ctypes,
so nothing beyond Python is needed."""
import ctypes
import ctypes.util
import struct
import sys
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XWindowAttributes(ctypes.Structure):
    # Only the leading fields are read; the rest is room for the whole structure.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("rest", ctypes.c_byte * 256)]


ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFF

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def channel(pixel, mask):
    shift = (mask & -mask).bit_length() - 1
    return ((pixel & mask) >> shift) * 255 // (mask >> shift)


def main():
    window = int(sys.argv[1], 0)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        sys.exit(f"no window {window:#x}")
    width, height = attributes.width, attributes.height
    image = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, ZPIXMAP)
    if not image:
        sys.exit(f"cannot read window {window:#x}")
    i = image.contents
    if i.bits_per_pixel != 32:
        sys.exit(f"only 32-bit pixels, not {i.bits_per_pixel}")
    data = ctypes.string_at(i.data, i.bytes_per_line * height)
    rows, colourful, dark = [], 0, 0
    for y in range(height):
        row = bytearray([0])
        for (pixel,) in struct.iter_unpack("<I", data[y * i.bytes_per_line:y * i.bytes_per_line + 4 * width]):
            rgb = (channel(pixel, i.red_mask), channel(pixel, i.green_mask), channel(pixel, i.blue_mask))
            if max(rgb) - min(rgb) >= 64:
                colourful += 1
            if max(rgb) < 16:
                dark += 1
            row += bytes(rgb)
        rows.append(bytes(row))
    x11.XCloseDisplay(display)
    print(width, height, colourful, dark)
    if len(sys.argv) > 2:
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        with open(sys.argv[2], "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


main()
