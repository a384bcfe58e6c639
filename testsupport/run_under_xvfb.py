#!/usr/bin/python3
"""Runs a test program on a real X server of its own (Xvfb) whose keyboard layout is LAYOUT (set
with setxkbmap), on Qt's xcb platform. Prints "SKIPPED:" and exits 0 where Xvfb or setxkbmap is
missing or the server does not start.

Usage: run_under_xvfb.py LAYOUT PROGRAM [ARGUMENT...]"""

import os
import shutil
import subprocess
import sys


def start_xvfb():
    server = shutil.which("Xvfb")
    if server is None or shutil.which("setxkbmap") is None:
        print("SKIPPED: Xvfb or setxkbmap is not installed")
        sys.exit(0)
    read_end, write_end = os.pipe()
    # -noreset: the server would forget the layout when setxkbmap, its only client, leaves.
    process = subprocess.Popen(
        [server, "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen", "0",
         "1280x1024x24"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            process.kill()
            print("SKIPPED: Xvfb did not start")
            sys.exit(0)
        number += chunk
    os.close(read_end)
    return process, ":" + number.decode().strip()


def main():
    layout, program = sys.argv[1], sys.argv[2:]
    server, name = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb")
        # The layout is the X session's: nothing else may name one.
        for variable in ("XKB_DEFAULT_LAYOUT", "XKB_DEFAULT_VARIANT", "WAYLAND_DISPLAY",
                         "QT_IM_MODULE"):
            env.pop(variable, None)
        subprocess.run(["setxkbmap", "-display", name] + layout.split(), check=True, env=env)
        return subprocess.run(program, env=env).returncode
    finally:
        server.kill()
        server.wait()


sys.exit(main())
