#!/usr/bin/env python3
"""Stands in for XScreenSaver's daemon window-making: one black window per X screen of
$DISPLAY, mapped and covering the screen, each id printed on its own line as
"SCREEN 0xID"; the windows live until standard input closes. Uses libX11 directly
through ctypes, so nothing beyond Python is needed."""
import ctypes
import ctypes.util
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

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
for screen in range(x11.XScreenCount(display)):
    black = x11.XBlackPixel(display, screen)
    window = x11.XCreateSimpleWindow(display, x11.XRootWindow(display, screen), 0, 0,
                                     x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen),
                                     0, black, black)
    x11.XMapRaised(display, window)
    print(f"{screen} {window:#x}")
x11.XSync(display, 0)
sys.stdout.flush()
sys.stdin.read()
x11.XCloseDisplay(display)
