#!/usr/bin/python3
"""A notification server of the tests' own on the session bus: it lists the "actions"
capability or not, logs every Notify (its id and action keys) and CloseNotification to
LOG, and on its own Invoke(id, key) method sends ActionInvoked to the notification's
sender, as desktop servers do.

    fake_notifications.py LOG actions|no-actions
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="Invoke"><arg direction="in" type="u"/><arg direction="in" type="s"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"
NAME = "org.freedesktop.Notifications"

log_path, mode = sys.argv[1], sys.argv[2]
senders = {}  # notification id -> the sender's unique name
next_id = [0]


def log(line):
    with open(log_path, "a") as f:
        f.write(line + "\n")


def on_call(connection, sender, path, interface, method, args, invocation):
    if method == "GetCapabilities":
        caps = ["body"] + (["actions"] if mode == "actions" else [])
        invocation.return_value(GLib.Variant("(as)", (caps,)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("fake", "tests", "1", "1.2")))
    elif method == "Notify":
        next_id[0] += 1
        senders[next_id[0]] = sender
        actions = args.unpack()[5]
        log("notify %d actions=%s" % (next_id[0], ",".join(actions[0::2])))
        invocation.return_value(GLib.Variant("(u)", (next_id[0],)))
    elif method == "CloseNotification":
        log("close %d" % args.unpack()[0])
        invocation.return_value(None)
    elif method == "Invoke":
        nid, key = args.unpack()
        connection.emit_signal(senders.get(nid), PATH, NAME, "ActionInvoked",
                               GLib.Variant("(us)", (nid, key)))
        invocation.return_value(None)


def on_bus(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(XML)
    connection.register_object(PATH, node.interfaces[0], on_call, None, None)


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus,
                 lambda *a: log("ready"), lambda *a: sys.exit(1))
GLib.MainLoop().run()
