"""The strip buddy as a screen reader finds him on the accessibility bus.

  accessible_buddy.py find LABEL-END   prints "X Y W H" of the one push button
                                       of Zivo whose name ends with LABEL-END
  accessible_buddy.py press LABEL-END  does that button's first action

Exits 1 when Zivo or the button is not (yet) on the bus.
"""
import sys

import pyatspi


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
        found = [b for b in buttons(app) if (b.name or "").endswith(label_end)]
        if len(found) == 1:
            return found[0]
    return None


def main():
    command, label_end = sys.argv[1], sys.argv[2]
    button = find(label_end)
    if button is None:
        return 1
    if command == "find":
        box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height)
        return 0
    if command == "press":
        action = button.queryAction()
        return 0 if action.nActions > 0 and action.doAction(0) else 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
