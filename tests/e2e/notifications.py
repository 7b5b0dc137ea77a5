"""A desktop's notification service, made for the tests: it takes the name
org.freedesktop.Notifications on the session bus (DBUS_SESSION_BUS_ADDRESS)
and records each Notify call it receives as one line of RECORD: the
application's name, the summary, the body and whether a window titled as
the program's main window was still on the screen when the call came, tab
separated. RECORD.ready is made once the name is taken.

    notifications.py answer|refuse|slow RECORD WINDOW_TITLE_PATTERN

answer replies at once with an id; refuse replies with an error; slow
replies after 5 s, much later than the program waits.
"""

import subprocess
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg direction="in" type="s" name="app_name"/>
      <arg direction="in" type="u" name="replaces_id"/>
      <arg direction="in" type="s" name="app_icon"/>
      <arg direction="in" type="s" name="summary"/>
      <arg direction="in" type="s" name="body"/>
      <arg direction="in" type="as" name="actions"/>
      <arg direction="in" type="a{sv}" name="hints"/>
      <arg direction="in" type="i" name="expire_timeout"/>
      <arg direction="out" type="u" name="id"/>
    </method>
    <method name="GetCapabilities">
      <arg direction="out" type="as" name="capabilities"/>
    </method>
    <method name="GetServerInformation">
      <arg direction="out" type="s" name="name"/>
      <arg direction="out" type="s" name="vendor"/>
      <arg direction="out" type="s" name="version"/>
      <arg direction="out" type="s" name="spec_version"/>
    </method>
  </interface>
</node>
"""

mode, record, title = sys.argv[1:4]
received = 0


def window_shown():
    """Whether a visible window's title matches, asked of the X server."""
    try:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               capture_output=True, timeout=5, check=False)
    except subprocess.TimeoutExpired:
        return "unknown"
    return "shown" if found.stdout.strip() else "gone"


def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
    global received
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
        return
    if method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("test", "vantrel", "1", "1.2")))
        return
    app_name, _replaces, _icon, summary, body = parameters.unpack()[:5]
    shown = window_shown()
    with open(record, "a", encoding="utf-8") as out:
        out.write(f"{app_name}\t{summary}\t{body}\t{shown}\n")
    received += 1
    if mode == "refuse":
        invocation.return_dbus_error("org.freedesktop.Notifications.Error.Refused", "refused by the test")
    elif mode == "slow":
        GLib.timeout_add(5000, lambda: invocation.return_value(GLib.Variant("(u)", (received,))) and False)
    else:
        invocation.return_value(GLib.Variant("(u)", (received,)))


def on_acquired(_connection, _name):
    with open(record + ".ready", "w", encoding="utf-8"):
        pass


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    bus.register_object("/org/freedesktop/Notifications", info, on_call, None, None)
    loop = GLib.MainLoop()

    def on_lost(_connection, _name):
        print("the name org.freedesktop.Notifications is taken", file=sys.stderr)
        loop.quit()

    Gio.bus_own_name_on_connection(bus, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   on_acquired, on_lost)
    loop.run()
    sys.exit(1)


main()
