"""The strip buddy as a screen reader finds him on the accessibility bus.

  accessible_buddy.py find LABEL-END   prints "X Y W H BUS PATH" of the one
                                       push button in Zivo's strip window whose
                                       name ends with LABEL-END (BUS and PATH:
                                       its D-Bus name and object on the
                                       accessibility bus)
  accessible_buddy.py press BUS PATH   does the first action of that button in
                                       one call, waiting up to a minute for it:
                                       a sanitized Zivo on a busy machine can
                                       take seconds to answer each call, so
                                       walking its tree again may never finish

Exits 1 when Zivo or the button is not (yet) on the bus.
"""
import sys

import pyatspi
from gi.repository import Atspi, Gio, GLib

# A sanitized Zivo on a busy machine takes seconds to answer a call; waiting
# for each answer beats giving up on it and walking again.
Atspi.set_timeout(30000, 60000)

STRIP_WINDOW = "Zivo Buddy"


def buttons(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
            yield node
        for i in range(node.childCount):
            yield from buttons(node.getChildAtIndex(i), depth + 1)
    except Exception:  # an object that went away while walked
        return


def find(label_end):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or "zivo" not in (app.name or "").lower():
            continue
        # Only the strip's window: the home window's tree is many times larger.
        strips = [app.getChildAtIndex(j) for j in range(app.childCount)]
        strips = [w for w in strips if w is not None and w.name == STRIP_WINDOW]
        found = [b for w in strips for b in buttons(w) if (b.name or "").endswith(label_end)]
        if len(found) == 1:
            return found[0]
    return None


def press(bus_name, path):
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    return bus.call_sync(bus_name, path, "org.a11y.atspi.Action", "DoAction",
                         GLib.Variant("(i)", (0,)), GLib.VariantType("(b)"),
                         Gio.DBusCallFlags.NONE, 60000, None).unpack()[0]


def main():
    command, argument = sys.argv[1], sys.argv[2]
    if command == "find":
        button = find(argument)
        if button is None:
            return 1
        box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height, button.app.bus_name, button.path)
        return 0
    if command == "press":
        try:
            return 0 if press(argument, sys.argv[3]) else 1
        except GLib.Error as error:  # not (yet) answered
            print(error.message, file=sys.stderr)
            return 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
