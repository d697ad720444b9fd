#!/usr/bin/env python3
"""Stands in for XScreenSaver's daemon window-making: one black window per X screen of
$DISPLAY, mapped and covering the screen, each id printed on its own line as
"SCREEN 0xID"; the windows live until standard input closes. x_windows.py WxH+X+Y
makes them W x H at X, Y instead, as the settings GUI's preview pane is. Uses libX11
directly through ctypes, so nothing beyond Python is needed. With --white first the
windows are white, so that a picture that never reaches them is seen."""
import ctypes
import ctypes.util
import re
import sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XScreenCount.argtypes = [ctypes.c_void_p]
x11.XRootWindow.restype = ctypes.c_ulong
x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XBlackPixel.restype = ctypes.c_ulong
x11.XBlackPixel.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

x11.XWhitePixel.restype = ctypes.c_ulong
x11.XWhitePixel.argtypes = [ctypes.c_void_p, ctypes.c_int]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
arguments = sys.argv[1:]
white = arguments[:1] == ["--white"]
if white:
    arguments = arguments[1:]
geometry = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", arguments[0]) if arguments else None
if arguments and not geometry:
    sys.exit(f"not WxH+X+Y: {arguments[0]}")
for screen in range(x11.XScreenCount(display)):
    background = x11.XWhitePixel(display, screen) if white else x11.XBlackPixel(display, screen)
    if geometry:
        width, height, x, y = (int(n) for n in geometry.groups())
    else:
        x, y, width, height = 0, 0, x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen)
    window = x11.XCreateSimpleWindow(display, x11.XRootWindow(display, screen), x, y, width, height, 0, background,
                                     background)
    x11.XMapRaised(display, window)
    print(f"{screen} {window:#x}")
x11.XSync(display, 0)
sys.stdout.flush()
sys.stdin.read()
x11.XCloseDisplay(display)
