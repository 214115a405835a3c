#!/usr/bin/env python3
"""An X client that stands where another app's window, a panel or a dock would
be, and says when it is clicked.
  click_catcher.py X Y W H RRGGBB LOG
maps an undecorated window of that place and colour on the display in
DISPLAY, writes "mapped" to LOG once it is on screen and then one line
"press BUTTON X Y" (root coordinates) for each button pressed on it. It runs
until it is ended."""
import ctypes
import ctypes.util
import sys

x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))


class ButtonEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("button", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("button", ButtonEvent), ("pad", ctypes.c_long * 24)]


class SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("min_width", ctypes.c_int), ("min_height", ctypes.c_int),
                ("max_width", ctypes.c_int), ("max_height", ctypes.c_int), ("width_inc", ctypes.c_int),
                ("height_inc", ctypes.c_int), ("min_aspect", ctypes.c_int * 2), ("max_aspect", ctypes.c_int * 2),
                ("base_width", ctypes.c_int), ("base_height", ctypes.c_int), ("win_gravity", ctypes.c_int)]


x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x.XSetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(SizeHints)]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]

BUTTON_PRESS = 4
MAP_NOTIFY = 19
BUTTON_PRESS_MASK = 1 << 2
STRUCTURE_NOTIFY_MASK = 1 << 17
US_POSITION = 1 << 0
US_SIZE = 1 << 1
PROP_MODE_REPLACE = 0
MWM_HINTS_DECORATIONS = 1 << 1


def main():
    left, top, width, height = (int(v) for v in sys.argv[1:5])
    colour = int(sys.argv[5], 16)
    log = open(sys.argv[6], "a", buffering=1, encoding="utf-8")
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), left, top, width, height, 0, 0, colour)
    x.XStoreName(display, window, b"Click Catcher")
    # Where the user put it: the window manager keeps the place and size.
    hints = SizeHints(flags=US_POSITION | US_SIZE, x=left, y=top, width=width, height=height)
    x.XSetWMNormalHints(display, window, ctypes.byref(hints))
    # No frame, as a panel or a dock has none.
    motif = (ctypes.c_long * 5)(MWM_HINTS_DECORATIONS, 0, 0, 0, 0)
    atom = x.XInternAtom(display, b"_MOTIF_WM_HINTS", 0)
    x.XChangeProperty(display, window, atom, atom, 32, PROP_MODE_REPLACE, motif, 5)
    x.XSelectInput(display, window, BUTTON_PRESS_MASK | STRUCTURE_NOTIFY_MASK)
    x.XMapWindow(display, window)
    event = Event()
    while True:
        x.XNextEvent(display, ctypes.byref(event))
        if event.type == MAP_NOTIFY:
            log.write("mapped\n")
        elif event.type == BUTTON_PRESS:
            b = event.button
            log.write("press %d %d %d\n" % (b.button, b.x_root, b.y_root))


main()
