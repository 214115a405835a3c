#!/usr/bin/env python3
"""The root window of the X display in DISPLAY, through Xlib.
  x_root.py paint RRGGBB   fills the root with the colour, also as the
                           background picture (_XROOTPMAP_ID) a compositing
                           manager paints in its place
  x_root.py compositor     prints yes when a compositing manager owns
                           _NET_WM_CM_S0, no otherwise"""
import ctypes
import ctypes.util
import sys

x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCreatePixmap.restype = ctypes.c_ulong
x.XCreatePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
x.XCreateGC.restype = ctypes.c_void_p
x.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
x.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
x.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_uint]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XSetWindowBackgroundPixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
x.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSetCloseDownMode.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

XA_PIXMAP = 20
PROP_MODE_REPLACE = 0
RETAIN_PERMANENT = 1

display = x.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
root = x.XDefaultRootWindow(display)
if sys.argv[1] == "paint":
    colour = int(sys.argv[2], 16)
    pixmap = x.XCreatePixmap(display, root, 1, 1, 24)
    gc = x.XCreateGC(display, pixmap, 0, None)
    x.XSetForeground(display, gc, colour)
    x.XFillRectangle(display, pixmap, gc, 0, 0, 1, 1)
    value = ctypes.c_ulong(pixmap)
    x.XChangeProperty(display, root, x.XInternAtom(display, b"_XROOTPMAP_ID", 0), XA_PIXMAP, 32,
                      PROP_MODE_REPLACE, ctypes.byref(value), 1)
    x.XSetWindowBackgroundPixmap(display, root, pixmap)
    x.XClearWindow(display, root)
    # The picture outlives this client.
    x.XSetCloseDownMode(display, RETAIN_PERMANENT)
elif sys.argv[1] == "compositor":
    owner = x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_WM_CM_S0", 0))
    print("yes" if owner else "no")
x.XCloseDisplay(display)
