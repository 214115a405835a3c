"""The home window's conversation as a screen reader reads it.

  conversation_lines.py   prints, one a line, the name of every label in
                          Zivo's home window ("Zivo") that starts a line of
                          the conversation ("You: ", "Zivo", "Notice: ")
  conversation_lines.py --can-send
                          exits 0 when the command field's "Send" button is
                          on: Zivo takes a typed request now (while a turn or
                          the first load runs it drops one)
  conversation_lines.py --buttons
                          prints the name of every button shown in the
                          window, one a line (the header's cloud says
                          "Connected · ..." or "Not connected · ...")
  conversation_lines.py --labels
                          prints the name of every label shown in the window
  conversation_lines.py --click NAME
                          presses the button named NAME, or clicks the middle
                          of the check box (as a room's is) of that name with
                          xdotool; exits 1 when there is none

Exits 1 when Zivo or its home window is not (yet) on the accessibility bus.
"""
import subprocess
import sys

import pyatspi
from gi.repository import Atspi

# A sanitized Zivo on a busy machine takes seconds to answer a call.
Atspi.set_timeout(30000, 60000)

HOME_WINDOW = "Zivo"
STARTS = ("You: ", "Zivo: ", "Zivo · ", "Notice: ")


def nodes(node, role, depth=0):
    if node is None or depth > 60:
        return
    try:
        if node.getRole() == role:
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
    if sys.argv[1:] in (["--buttons"], ["--labels"]):
        role = pyatspi.ROLE_PUSH_BUTTON if sys.argv[1] == "--buttons" else pyatspi.ROLE_LABEL
        for node in nodes(home, role):
            # A hidden widget stays on the bus, marked as not visible.
            if node.getState().contains(pyatspi.STATE_VISIBLE):
                print(node.name or "")
        return 0
    if sys.argv[1:2] == ["--click"] and len(sys.argv) == 3:
        buttons = [b for role in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX) for b in nodes(home, role)]
        for button in buttons:
            if button.name == sys.argv[2]:
                # A push button is pressed through its action, also where it
                # is scrolled out of sight; a room's check box only toggles
                # that way, so it is clicked where it is.
                action = button.queryAction()
                names = [action.getName(i).lower() for i in range(action.nActions)]
                if "press" in names:
                    return 0 if action.doAction(names.index("press")) else 1
                box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if box.width <= 0 or box.height <= 0:
                    return 1
                x, y = box.x + box.width // 2, box.y + box.height // 2
                subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
                return 0
        return 1
    for label in nodes(home, pyatspi.ROLE_LABEL):
        name = label.name or ""
        if name.startswith(STARTS):
            print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
