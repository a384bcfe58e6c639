#!/usr/bin/env bash
# Uses the real window as an operator would, under Wine on the X display $DISPLAY with Qt's
# windows platform: started as Explorer starts it (no console) with an option it does not know,
# it shows the mistake in a message box and ends with status 2 once the box is confirmed; then, on
# the simulated reader, it waits for "Device Found", clicks the card panel's
# "Update" and waits for "MSR Updated.", opens the tools window with Ctrl+K and takes a
# screenshot of it (its captions are Chinese). The texts are read from screenshots with
# tesseract; the screenshots are kept in SHOT_FOLDER.
#   scripts/windows-window-check.sh PROGRAM.exe SHOT_FOLDER
set -euo pipefail
program=$1
shots=$2
loader=${WINELOADER:-/usr/lib/wine/wine64}
main_title="MagStripe Card Reader Configuration Utility"
tools_title="Keypad, display and encryption"
mkdir -p "$shots"

fail() {
  echo "windows-window-check.sh: $*" >&2
  [ -f "$shots/window.log" ] && { echo "The window's output:" >&2; cat "$shots/window.log" >&2; }
  exit 1
}

# The first X window of that title, once it is shown.
find_window() {
  timeout 120 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# A screenshot of the whole screen, and its text as tesseract reads it: three times the size,
# in black and white, so that text on the grey of read-only boxes is read too.
shoot() {
  import -display "$DISPLAY" -window root "$shots/$1.png"
}
ocr_scale=3
ocr_image() {
  convert "$shots/$1.png" -resize $((ocr_scale * 100))% -colorspace Gray -threshold 70% \
    "$shots/$1.ocr.png"
}
read_text() {
  ocr_image "$1"
  tesseract "$shots/$1.ocr.png" - --psm 11 "${@:2}" 2>/dev/null
}

# "start" runs the program as Explorer would: without a console or standard handles.
"$loader" start /wait /unix "$program" --bogus >/dev/null 2>&1 &
starter=$!
box=$(find_window "$main_title") || true
[ -n "$box" ] || fail "--bogus showed no message box titled \"$main_title\""
shoot bad-option
read_text bad-option | grep -qF "Unknown option" ||
  fail "the message box does not say \"Unknown option\" ($shots/bad-option.png)"
# No window manager on the virtual display: the box is given the keyboard directly.
xdotool windowfocus --sync "$box" key Return
status=0
wait "$starter" || status=$?
[ "$status" = 2 ] || fail "the window with --bogus ended with status $status, not 2"
echo "--bogus is shown in a message box, then the program ends with status 2 ($shots/bad-option.png)"

"$loader" "$program" -platform windows --simulated-reader >"$shots/window.log" 2>&1 &
window=$!
trap 'kill $window 2>/dev/null || true' EXIT

# Waits up to a minute for TEXT on the screen (a search takes a second per HID interface).
wait_for_text() {
  local text=$1 name=$2
  for _ in $(seq 60); do
    kill -0 "$window" 2>/dev/null || fail "the window ended while waiting for \"$text\""
    shoot "$name"
    read_text "$name" | grep -qF "$text" && return 0
    sleep 1
  done
  fail "\"$text\" did not appear (last screenshot: $shots/$name.png)"
}

main=$(find_window "$main_title") || true
[ -n "$main" ] || fail "no window titled \"$main_title\" appeared"
wait_for_text "Device Found" device-found
echo "The window shows \"Device Found\" ($shots/device-found.png)"

# The card panel's "Update" is the lower of the two (the language panel has one above it).
position=$(read_text device-found tsv |
  awk -F'\t' -v scale="$ocr_scale" \
    '$12 == "Update" { x = int(($7 + $9 / 2) / scale); y = int(($8 + $10 / 2) / scale);
                       if (y > best) { best = y; at = x " " y } }
     END { print at }')
[ -n "$position" ] || fail "no \"Update\" button found on $shots/device-found.png"
# shellcheck disable=SC2086  # x and y
xdotool mousemove $position click 1
wait_for_text "MSR Updated." updated
echo "\"Update\" shows \"MSR Updated.\" ($shots/updated.png)"

xdotool key --clearmodifiers ctrl+k
tools=$(find_window "$tools_title") || true
[ -n "$tools" ] || fail "Ctrl+K opened no window titled \"$tools_title\""
# Shown is not yet drawn: the screenshot is taken once its groups can be read.
wait_for_text "Programmed data" tools-window
echo "Ctrl+K opens \"$tools_title\" ($shots/tools-window.png)"
