"""The desktop portal's settings as far as Zivo reads them: a session-bus
service owning org.freedesktop.portal.Desktop whose Settings interface
answers the colour scheme given, dark (1) or light (2), and nothing else.

  colour_scheme_portal.py dark|light

Runs until it is ended; prints "ready" once it owns its name."""
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>
"""


def main():
    if sys.argv[1:] not in (["dark"], ["light"]):
        print(__doc__, file=sys.stderr)
        return 2
    scheme = 1 if sys.argv[1] == "dark" else 2
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]

    def called(connection, sender, path, interface, method, parameters, invocation):
        namespace, key = parameters.unpack()
        if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "not kept here")
            return
        value = GLib.Variant("u", scheme)
        # Read answers the value wrapped once more, as the portal always did.
        answer = GLib.Variant("v", value) if method == "Read" else value
        invocation.return_value(GLib.Variant("(v)", (answer,)))

    def acquired(connection, name):
        connection.register_object("/org/freedesktop/portal/desktop", info, called, None, None)

    def owned(connection, name):
        print("ready", flush=True)

    loop = GLib.MainLoop()
    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, acquired,
                     owned, lambda *_: loop.quit())
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
