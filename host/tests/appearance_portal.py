#!/usr/bin/python3
"""The desktop portal's appearance settings for the end-to-end tests: owns
org.freedesktop.portal.Desktop on the session bus and answers Settings.Read
for the colour scheme (1, dark, or 2, light, as the command line says) and
the desktop's animations (on). Nothing else.

    appearance_portal.py dark|light
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"


class Portal(dbus.service.Object):
    def __init__(self, bus, scheme):
        super().__init__(bus, PATH)
        self.scheme = scheme

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, group, key):
        if group == "org.freedesktop.appearance" and key == "color-scheme":
            return dbus.UInt32(self.scheme, variant_level=1)
        if group == "org.gnome.desktop.interface" and key == "enable-animations":
            return dbus.Boolean(True, variant_level=1)
        raise dbus.exceptions.DBusException("Requested setting not found",
                                            name="org.freedesktop.portal.Error.NotFound")

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, group, key, value):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    Portal(bus, 1 if sys.argv[1] == "dark" else 2)
    loop = GLib.MainLoop()
    loop.run()
    del name


if __name__ == "__main__":
    main()
