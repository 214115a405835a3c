"""Where Zivo's keyboard focus goes, as a screen reader hears it.

  focus_events.py LOG

appends to LOG one line for every object of Zivo's that gains the keyboard
focus: "X Y W H<TAB>ROLE<TAB>NAME", its box on the screen, its role and its
name, as the accessibility bus tells them. It runs until it is ended.
"""
import sys

import pyatspi
from gi.repository import Atspi

# A sanitized Zivo on a busy machine takes seconds to answer a call.
Atspi.set_timeout(30000, 60000)


def main():
    log = open(sys.argv[1], "a", encoding="utf-8")

    def focused(event):
        if event.detail1 != 1:
            return
        try:
            node = event.source
            app = node.getApplication()
            if app is None or "zivo" not in (app.name or "").lower():
                return
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            log.write(f"{box.x} {box.y} {box.width} {box.height}\t{node.getRoleName()}\t{node.name or ''}\n")
            log.flush()
        except Exception:  # an object that went away as it was read
            return

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
