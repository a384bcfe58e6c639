#!/usr/bin/python3
"""The keystrokes of a preview, sent to a window of a real X server under the German layout as
XTest key events, give the text the preview says. The preview runs without --layout, so it also
takes the X session's layout. Runs on the X server of testsupport/run_under_xvfb.py ("de");
prints "SKIPPED:" and exits 0 where python3-xlib is missing.

Usage: run_under_xvfb.py de xtest_preview_check.py MSRCTL PRINT_KEY_TABLE"""

import json
import os
import subprocess
import sys
import tempfile

try:
    from Xlib import X, XK, display
    from Xlib.ext import xtest
except ImportError:
    print("SKIPPED: python3-xlib is not installed")
    sys.exit(0)

# The dead keys of the German layout and the spacing character each types with Space. The built-in
# German table types its dead keys with Space after them, so no other compose rule is needed.
DEAD_WITH_SPACE = {0xFE50: "`", 0xFE51: "\u00b4", 0xFE52: "^"}
# The modifier byte's bits and the usages of their keys: Left Shift, Right Alt.
MODIFIER_USAGES = {0x02: 0xE1, 0x40: 0xE6}



def character_of(connection, keycode, state):
    index = (1 if state & X.ShiftMask else 0) + (4 if state & X.Mod5Mask else 0)
    keysym = connection.keycode_to_keysym(keycode, index)
    if keysym == 0 and index >= 4:
        keysym = connection.keycode_to_keysym(keycode, index - 4)
    if keysym in DEAD_WITH_SPACE:
        return keysym
    if keysym == XK.XK_Return:
        return "\r"
    if keysym < 0x100:
        return chr(keysym)
    if keysym & 0xFF000000 == 0x01000000:
        return chr(keysym & 0xFFFFFF)
    return ""


def main():
    msrctl, print_key_table = sys.argv[1], sys.argv[2]
    evdev = {}
    for line in subprocess.run([print_key_table], check=True, capture_output=True,
                               text=True).stdout.split("\n"):
        if line:
            usage, code = line.split()
            evdev[int(usage)] = int(code)

    name = os.environ["DISPLAY"]
    with tempfile.TemporaryDirectory() as folder:
        settings = os.path.join(folder, "german.map")
        subprocess.run([msrctl, "save-defaults", settings], check=True, capture_output=True)
        # Line 13 selects "Others": the built-in German table, with its AltGr characters and
        # its dead keys.
        with open(settings, "rb") as file:
            lines = file.read().split(b"\r\n")
        lines[12] = b"L:1"
        with open(settings, "wb") as file:
            file.write(b"\r\n".join(lines))
        run = subprocess.run(
            [msrctl, "preview", settings, "--track3", "@{[]}\\~^`|<Yz", "--json"],
            capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stderr)
        return 1
    preview = json.loads(run.stdout)
    if preview["layout"] != "de":
        print("the preview took the layout %r, not the X session's \"de\"" % preview["layout"])
        return 1

    connection = display.Display(name)
    screen = connection.screen()
    window = screen.root.create_window(0, 0, 200, 50, 0, screen.root_depth,
                                       event_mask=X.KeyPressMask)
    window.map()
    connection.sync()
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    connection.sync()
    for press in preview["keystrokes"]:
        held = [evdev[usage] + 8 for bit, usage in MODIFIER_USAGES.items()
                if press["modifier"] & bit]
        for keycode in held:
            xtest.fake_input(connection, X.KeyPress, keycode)
        keycode = evdev[press["usage"]] + 8
        xtest.fake_input(connection, X.KeyPress, keycode)
        xtest.fake_input(connection, X.KeyRelease, keycode)
        for keycode in reversed(held):
            xtest.fake_input(connection, X.KeyRelease, keycode)
    connection.sync()

    typed = ""
    dead = None
    # Every event the key presses made is queued before the answer to the sync above.
    while connection.pending_events():
        event = connection.next_event()
        if event.type != X.KeyPress:
            continue
        character = character_of(connection, event.detail, event.state)
        if character == "":
            continue  # a modifier key
        if character in DEAD_WITH_SPACE:
            dead = character
        elif dead is not None:
            if character != " ":
                print("a dead key was followed by %r, not by Space" % character)
                return 1
            typed += DEAD_WITH_SPACE[dead]
            dead = None
        else:
            typed += character
    if typed != preview["typed"]:
        print("the X server typed %r, the preview says %r" % (typed, preview["typed"]))
        return 1
    print("the X server typed what the preview says: %r" % typed)
    return 0


sys.exit(main())
