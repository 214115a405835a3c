"""The strip buddy as a screen reader finds him on the accessibility bus.

  accessible_buddy.py find LABEL-END   prints "X Y W H PATH" of the one push
                                       button of Zivo whose name ends with
                                       LABEL-END (PATH: its child indexes from
                                       the desktop, comma-separated)
  accessible_buddy.py press PATH       does the first action of the button at
                                       PATH (walking Zivo's whole tree again
                                       takes long in a sanitized build)

Exits 1 when Zivo or the button is not (yet) on the bus.
"""
import sys

import pyatspi


def buttons(node, path, depth=0):
    if node is None or depth > 40:
        return
    try:
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
            yield node, path
        for i in range(node.childCount):
            yield from buttons(node.getChildAtIndex(i), path + [i], depth + 1)
    except Exception:  # an object that went away while walked
        return


def find(label_end):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or "zivo" not in (app.name or "").lower():
            continue
        found = [(b, p) for b, p in buttons(app, [i]) if (b.name or "").endswith(label_end)]
        if len(found) == 1:
            return found[0]
    return None, None


def at(path):
    node = pyatspi.Registry.getDesktop(0)
    for i in path:
        node = node.getChildAtIndex(i)
    return node


def main():
    command, argument = sys.argv[1], sys.argv[2]
    if command == "find":
        button, path = find(argument)
        if button is None:
            return 1
        box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height, ",".join(str(i) for i in path))
        return 0
    if command == "press":
        try:
            action = at([int(i) for i in argument.split(",")]).queryAction()
            return 0 if action.nActions > 0 and action.doAction(0) else 1
        except Exception:  # not (yet) there
            return 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
