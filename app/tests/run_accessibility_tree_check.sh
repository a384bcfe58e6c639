#!/usr/bin/env bash
# Runs accessibility_tree_check.py against the real window: a virtual X display, a session bus
# with the accessibility bus on it, and the program on the simulated reader with Qt's AT-SPI
# bridge on. Exits 77 (skipped) when one of the tools is missing.
#   run_accessibility_tree_check.sh PROGRAM CHECK_SCRIPT
set -euo pipefail
program=$1
check=$2

skip() { echo "skipped: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "no Xvfb (Debian package xvfb)"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (Debian package dbus)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "no $launcher (Debian package at-spi2-core)"
# The system's Python, which the Debian package serves (not one that a tool put first on PATH).
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3) || skip "no python3"
"$python" -c "import pyatspi" 2>/dev/null || skip "no pyatspi (Debian package python3-pyatspi)"

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# The program's per-user settings and the emulated reader's state stay in the work folder.
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$work/runtime"

export PROGRAM="$program" CHECK="$check" LAUNCHER="$launcher" PYTHON="$python"
dbus-run-session -- bash -c '
  set -euo pipefail
  "$LAUNCHER" --launch-immediately &
  launcher=$!
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$PROGRAM" --simulated-reader \
    >"$HOME/program.log" 2>&1 &
  program=$!
  status=0
  "$PYTHON" "$CHECK" || status=$?
  # What the program said, when the check failed.
  [ "$status" -eq 0 ] || sed "s/^/program: /" "$HOME/program.log"
  kill "$program" "$launcher" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  exit "$status"
'
