#!/usr/bin/env python3
"""The window as a screen reader meets it over AT-SPI: every input box editable, the raw boxes
absent, every control named, and the information line announcing a message while an edit box
has the focus. Run by run_accessibility_tree_check.sh, which starts the display, the buses and
the program."""

import sys
import time

import pyatspi
from gi.repository import GLib

APP_NAME = "hid_msr_selvor"
CAPTION = "MagStripe Card Reader Configuration Utility"
# The names the input boxes carry (the card texts, the sentinels).
EDIT_BOXES = ["Package prefix", "Package suffix", "Track 1 prefix", "Track 1 suffix",
              "Track 2 prefix", "Track 2 suffix", "Track 3 prefix", "Track 3 suffix",
              "Track 1 error message", "Track 2 error message", "Track 3 error message",
              "Delimiter after a good read", "Delimiter after a failed read",
              "Track 1 start sentinel", "Track 2 start sentinel", "Track 3 start sentinel",
              "Track 1 end sentinel", "Track 2 end sentinel", "Track 3 end sentinel"]
CONTROL_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX,
                 pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
                 pyatspi.ROLE_PASSWORD_TEXT}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def find_window(timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is None or application.name != APP_NAME:
                continue
            for window in application:
                if window is not None and window.name.startswith(CAPTION):
                    return window
        time.sleep(0.5)
    return None


def walk(node, into):
    into.append(node)
    for child in node:
        if child is not None:
            walk(child, into)


def states_of(node):
    return node.getState()


def main():
    window = find_window()
    if window is None:
        print("FAIL: the window never appeared on the accessibility bus")
        return 1
    # The first connect step has run once the information line says so.
    deadline = time.monotonic() + 30
    nodes = []
    while time.monotonic() < deadline:
        nodes = []
        walk(window, nodes)
        info = [n for n in nodes if n.name == "Log"]
        if info and "Device Found" in info[0].queryText().getText(0, -1):
            break
        time.sleep(0.5)
    by_name = {}
    for node in nodes:
        by_name.setdefault(node.name, []).append(node)

    for name in EDIT_BOXES:
        boxes = by_name.get(name, [])
        if len(boxes) != 1:
            fail("%r: %d controls of that name" % (name, len(boxes)))
            continue
        state = states_of(boxes[0])
        if not state.contains(pyatspi.STATE_EDITABLE):
            fail("%r is not editable" % name)
        if state.contains(pyatspi.STATE_READ_ONLY):
            fail("%r is read only" % name)

    for node in nodes:
        if node.name.endswith(" as sent"):
            fail("the raw box %r is in the tree" % node.name)
        state = states_of(node)
        if node.getRole() in CONTROL_ROLES and state.contains(pyatspi.STATE_SHOWING) \
                and not node.name.strip():
            fail("a showing %s has no name" % node.getRoleName())

    # A message of the information line is announced wherever the focus is: "Refresh" pressed
    # through its action, the search's progress and its result raised as notifications.
    announced = []

    def on_showing(event):
        if event.detail1 == 1 and event.source is not None and \
                event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            announced.append(event.source.name)
            if event.source.name == "Device Found":
                pyatspi.Registry.stop()

    def press_refresh():
        box = by_name["Track 1 prefix"][0]
        box.queryComponent().grabFocus()
        refresh = by_name["Refresh"][0]
        refresh.queryAction().doAction(0)
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    GLib.timeout_add(500, press_refresh)
    GLib.timeout_add(30000, give_up)
    pyatspi.Registry.start()
    if "Device Found" not in announced:
        fail("no notification announced \"Device Found\" (announced: %r)" % announced)
    if not any(a.startswith("Looking for the reader: interface 1 of ") for a in announced):
        fail("the search's progress was not announced (announced: %r)" % announced)

    print("%d accessible objects checked" % len(nodes))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
