"""The home window's conversation as a screen reader reads it.

  conversation_lines.py   prints, one a line, the name of every label in
                          Zivo's home window ("Zivo") that starts a line of
                          the conversation ("You: ", "Zivo", "Notice: ")
  conversation_lines.py --can-send
                          exits 0 when the command field's "Send" button is
                          on: Zivo takes a typed request now (while a turn or
                          the first load runs it drops one)

Exits 1 when Zivo or its home window is not (yet) on the accessibility bus.
"""
import sys

import pyatspi
from gi.repository import Atspi

# A sanitized Zivo on a busy machine takes seconds to answer a call.
Atspi.set_timeout(30000, 60000)

HOME_WINDOW = "Zivo"
STARTS = ("You: ", "Zivo: ", "Zivo · ", "Notice: ")


def nodes(node, role=None, depth=0):
    """Every object under node of that role (of any role without one)."""
    if node is None or depth > 60:
        return
    try:
        if role is None or node.getRole() == role:
            yield node
        for i in range(node.childCount):
            yield from nodes(node.getChildAtIndex(i), role, depth + 1)
    except Exception:  # an object that went away while walked
        return


def home_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or "zivo" not in (app.name or "").lower():
            continue
        windows = [app.getChildAtIndex(j) for j in range(app.childCount)]
        homes = [w for w in windows if w is not None and w.name == HOME_WINDOW]
        if homes:
            return homes[0]
    return None


def main():
    home = home_window()
    if home is None:
        return 1
    if sys.argv[1:] == ["--can-send"]:
        for button in nodes(home, pyatspi.ROLE_PUSH_BUTTON):
            if button.name == "Send":
                return 0 if button.getState().contains(pyatspi.STATE_SENSITIVE) else 1
        return 1
    for label in nodes(home, pyatspi.ROLE_LABEL):
        name = label.name or ""
        if name.startswith(STARTS):
            print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
