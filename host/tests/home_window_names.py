"""Zivo's home window as a screen reader reads it.

  home_window_names.py          prints, one a line, the name of every object
                                shown in the home window that has one
  home_window_names.py --where NAME
                                prints "X Y", the centre on the screen of the
                                object shown whose name is NAME or starts
                                with NAME and " · " (a room pill with its
                                count), for a click there
  home_window_names.py --visible
                                the same as without options, also for what is
                                scrolled out of sight (a hidden widget stays
                                on the bus, marked as not visible)
  home_window_names.py --press NAME
                                presses the button named NAME through its
                                action, also where it is scrolled out of sight
  home_window_names.py --act TITLE ACTION
                                does ACTION ("Mark done", "Delete") on the
                                reminder tile whose name starts with TITLE
                                and ", " through its accessible actions
  home_window_names.py --where-tile TITLE
                                prints "X Y", the centre of that tile
  home_window_names.py --set NAME TEXT
                                replaces the text of the field named NAME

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


def visible(node):
    try:
        return node.getState().contains(pyatspi.STATE_VISIBLE)
    except Exception:  # an object that went away while walked
        return False


def main():
    home = home_window()
    if home is None:
        return 1
    if sys.argv[1:2] == ["--press"]:
        for node in nodes(home, pyatspi.ROLE_PUSH_BUTTON):
            if node.name == sys.argv[2] and visible(node):
                action = node.queryAction()
                names = [action.getName(i).lower() for i in range(action.nActions)]
                if "press" not in names:
                    return 1
                return 0 if action.doAction(names.index("press")) else 1
        return 1
    if sys.argv[1:2] in (["--act"], ["--where-tile"]):
        for node in nodes(home, pyatspi.ROLE_LIST_ITEM):
            if (node.name or "").startswith(sys.argv[2] + ", ") and visible(node):
                if sys.argv[1] == "--where-tile":
                    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print(box.x + box.width // 2, box.y + box.height // 2)
                    return 0
                action = node.queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                if sys.argv[3] not in names:
                    return 1
                return 0 if action.doAction(names.index(sys.argv[3])) else 1
        return 1
    if sys.argv[1:2] == ["--set"]:
        for node in nodes(home, pyatspi.ROLE_TEXT):
            if node.name == sys.argv[2] and visible(node):
                return 0 if node.queryEditableText().setTextContents(sys.argv[3]) else 1
        return 1
    if sys.argv[1:] == ["--visible"]:
        for node in nodes(home):
            if node.name and visible(node):
                print(node.name)
        return 0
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
