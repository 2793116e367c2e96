#!/usr/bin/python3
# A desktop portal that offers global shortcuts the way GNOME 48 does: the
# session holds nothing until BindShortcuts binds it. For the reader's path that
# KDE's backend (which binds at CreateSession) never takes. It writes each call
# to LOG, prints "ready" once it owns its name, and emits Activated for the
# bound shortcuts at every SIGUSR1. MODE makes it misbehave at CreateSession:
#   bind      as GNOME 48 (the default)
#   ass, asv, int   the session's "shortcuts" are a(ss), a{sv}, or an integer
#   wrongsig  the Response is (us), not (ua{sv})
#   silent    the Response never comes
#   fake_portal.py LOG [MODE]
import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class WrongRequest(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="us")
    def Response(self, response, results):
        pass


# What each mode puts in CreateSession's results as "shortcuts".
MALFORMED = {
    "ass": lambda: dbus.Array([("boss", "grave")], signature="(ss)"),
    "asv": lambda: dbus.Dictionary({"boss": "grave"}, signature="sv"),
    "int": lambda: dbus.Int32(7),
}


class Portal(dbus.service.Object):
    def __init__(self, bus, log, mode):
        super().__init__(bus, PATH)
        self.bus, self.log, self.mode, self.session, self.bound = bus, log, mode, None, []

    def write(self, line):
        self.log.write(line + "\n")
        self.log.flush()

    def answer(self, sender, token, results, mode="bind"):
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        if mode == "silent":
            return dbus.ObjectPath(path)
        if mode == "wrongsig":
            request = WrongRequest(self.bus, path)
            GLib.idle_add(lambda: request.Response(dbus.UInt32(0), "no map") and False)
        else:
            request = Request(self.bus, path)
            GLib.idle_add(lambda: request.Response(dbus.UInt32(0), results) and False)
        return dbus.ObjectPath(path)

    @staticmethod
    def describe(shortcuts):
        return " ".join("%s=%s" % (sid, props.get("preferred_trigger", "")) for sid, props in shortcuts)

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != SHORTCUTS or name != "version":
            raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs")
        return dbus.UInt32(1)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        self.write("CreateSession " + self.describe(options.get("shortcuts", [])))
        self.session = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["session_handle_token"])
        results = {"session_handle": self.session}
        if self.mode in MALFORMED:
            results["shortcuts"] = MALFORMED[self.mode]()
        return self.answer(sender, options["handle_token"], results, self.mode)

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        self.write("BindShortcuts " + self.describe(shortcuts))
        self.bound = [str(sid) for sid, _ in shortcuts]
        result = dbus.Array([(sid, props) for sid, props in shortcuts], signature="(sa{sv})")
        return self.answer(sender, options["handle_token"], {"shortcuts": result})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    def press(self):
        for sid in self.bound:
            self.write("Activated " + sid)
            self.Activated(dbus.ObjectPath(self.session), sid, dbus.UInt64(0), dbus.Dictionary({}, signature="sv"))
        return True


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, open(sys.argv[1], "a"), sys.argv[2] if len(sys.argv) > 2 else "bind")
    # The name is ours while this object lives: through the whole run.
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus, do_not_queue=True)  # noqa: F841
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, portal.press)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    print("ready", flush=True)
    loop.run()


main()
