#!/usr/bin/python3
"""What a screen reader sees of the program, through pyatspi on the test's accessibility bus.

  a11y_client.py tree WINDOW            the tree of the top-level window named WINDOW
                                        ("alert": the first message box, "main":
                                        the main window)
  a11y_client.py app                    succeeds once the application is on the bus
  a11y_client.py press WINDOW ROLE NAME do the first action of the control (a push button,
                                        a check box, a menu item: "menu item")
  a11y_client.py set-text WINDOW N TEXT the N-th text (0 first) set through its editable text
  a11y_client.py text WINDOW N          prints the N-th text read through its text interface
  a11y_client.py alert SECONDS          waits for an alert window to be created or activated
                                        and prints its name, description and labels

One line a node: its role, 'name', {states that matter}, = "text", (actions), <- label.
"""
import os
import re
import sys

import pyatspi
from gi.repository import GLib

APP = "Vexil"
TOLD_STATES = [
    ("focused", pyatspi.STATE_FOCUSED),
    ("active", pyatspi.STATE_ACTIVE),
    ("modal", pyatspi.STATE_MODAL),
    ("default", pyatspi.STATE_IS_DEFAULT),
    ("checked", pyatspi.STATE_CHECKED),
    ("selected", pyatspi.STATE_SELECTED),
    ("editable", pyatspi.STATE_EDITABLE),
    ("read-only", pyatspi.STATE_READ_ONLY),
    ("expanded", pyatspi.STATE_EXPANDED),
]


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def window(name):
    """The top-level window of that name; "alert": the first message box; "main": the
    frame, whatever its caption says (it alternates while a run goes on)."""
    app = application()
    if app is None:
        sys.exit("the application is not on the bus")
    for top in app:
        if top is None:
            continue
        roles = {"alert": pyatspi.ROLE_ALERT, "main": pyatspi.ROLE_FRAME}
        if top.getRole() == roles[name] if name in roles else top.name == name:
            return top
    sys.exit("no window named %r among %r" % (name, [t.name for t in app]))


def masked(line):
    """The parts of a line that differ from run to run: the time of day, the test's folder."""
    line = re.sub(r"\d\d:\d\d:\d\d", "hh:mm:ss", line)
    work = os.environ.get("VEXIL_A11Y_WORK")
    if work:
        line = line.replace("c:" + work.replace("/", "\\"), "<work>")
    return line


def describe(acc):
    states = acc.getState()
    told = [word for word, state in TOLD_STATES if states.contains(state)]
    if not states.contains(pyatspi.STATE_ENABLED):
        told.append("disabled")
    if not states.contains(pyatspi.STATE_SHOWING):
        told.append("hidden")
    line = "%s '%s'" % (acc.getRoleName(), acc.name)
    if told:
        line += " {%s}" % " ".join(told)
    if acc.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT):
        text = acc.queryText().getText(0, -1)
        line += ' = "%s"' % text
    try:
        action = acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names:
            line += " (%s)" % ",".join(names)
    except NotImplementedError:
        pass
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            line += " <- '%s'" % relation.getTarget(0).name
    return masked(line)


def dump(acc, depth, out):
    out.append("  " * depth + describe(acc))
    for i in range(acc.childCount):
        dump(acc.getChildAtIndex(i), depth + 1, out)


def find(acc, test):
    if test(acc):
        return acc
    for i in range(acc.childCount):
        found = find(acc.getChildAtIndex(i), test)
        if found is not None:
            return found
    return None


def texts(top):
    found = []

    def walk(acc):
        if acc.getRole() == pyatspi.ROLE_TEXT:
            found.append(acc)
        for i in range(acc.childCount):
            walk(acc.getChildAtIndex(i))

    walk(top)
    return found


def wait_for_alert(seconds):
    seen = []

    def on_event(event):
        source = event.source
        if source is None or source.getRole() != pyatspi.ROLE_ALERT or seen:
            return
        labels = [c.name for c in source if c is not None and c.getRole() == pyatspi.ROLE_LABEL]
        seen.append("%s: %s '%s' '%s' %s" % (event.type, source.getRoleName(), source.name,
                                             source.description, labels))
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "window:create", "window:activate")
    print("listening", flush=True)
    GLib.timeout_add(int(float(seconds) * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()
    if not seen:
        sys.exit("no alert within %s s" % seconds)
    print(seen[0])


def main(argv):
    command = argv[1]
    if command == "app":
        sys.exit(0 if application() is not None and application().childCount > 0 else 1)
    if command == "tree":
        out = []
        dump(window(argv[2]), 0, out)
        print("\n".join(out))
    elif command == "press":
        role, name = argv[3], argv[4]
        acc = find(window(argv[2]), lambda a: a.getRoleName() == role and a.name == name)
        if acc is None:
            sys.exit("no %s %r" % (role, name))
        if not acc.queryAction().doAction(0):
            sys.exit("the action was refused")
    elif command == "set-text":
        acc = texts(window(argv[2]))[int(argv[3])]
        if not acc.queryEditableText().setTextContents(argv[4]):
            sys.exit("the text was refused")
    elif command == "text":
        acc = texts(window(argv[2]))[int(argv[3])]
        print(acc.queryText().getText(0, -1))
    elif command == "alert":
        wait_for_alert(argv[2])
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
