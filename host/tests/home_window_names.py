"""Zivo's home window as a screen reader reads it.

  home_window_names.py          prints, one a line, the name of every object
                                shown in the home window that has one
  home_window_names.py --where NAME
                                prints "X Y", the centre on the screen of the
                                object shown whose name is NAME or starts
                                with NAME and " · " (a room pill with its
                                count), for a click there

Exits 1 when Zivo's home window is not (yet) on the accessibility bus, or
when no such object is shown.
"""
import sys

import pyatspi

from conversation_lines import home_window, nodes


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # an object that went away while walked
        return False


def main():
    home = home_window()
    if home is None:
        return 1
    if sys.argv[1:2] == ["--where"]:
        wanted = sys.argv[2]
        for node in nodes(home):
            name = node.name or ""
            if (name == wanted or name.startswith(wanted + " · ")) and showing(node):
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print(box.x + box.width // 2, box.y + box.height // 2)
                return 0
        return 1
    for node in nodes(home):
        if node.name and showing(node):
            print(node.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
