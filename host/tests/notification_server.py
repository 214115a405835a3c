#!/usr/bin/python3
"""A notification server for the end-to-end tests: owns
org.freedesktop.Notifications on the session bus and writes each Notify call
as one JSON line (summary, body, app name and the hints that are text) to the
file named on the command line. Shows nothing.

    notification_server.py CALLS.jsonl
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, calls):
        super().__init__(bus, PATH)
        self.calls = calls
        self.next_id = 1

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "actions", "body-images"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("zivo-test-notifications", "Zivo", "1", "1.2")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        number = int(replaces_id) or self.next_id
        self.next_id = max(self.next_id, number) + 1
        text_hints = {str(k): str(v) for k, v in hints.items() if isinstance(v, (dbus.String, str))}
        record = {"id": number, "app": str(app_name), "summary": str(summary), "body": str(body),
                  "actions": [str(a) for a in actions], "hints": text_hints}
        with open(self.calls, "a", encoding="utf-8") as out:
            out.write(json.dumps(record) + "\n")
        return dbus.UInt32(number)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, number):
        self.NotificationClosed(number, 3)

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, number, reason):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    server = Server(bus, sys.argv[1])
    loop = GLib.MainLoop()
    loop.run()
    del name, server


if __name__ == "__main__":
    main()
