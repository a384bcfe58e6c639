# The checks that run in the guest, over /dev/hidrawN and the hidraw backend, against
# uhid_reader. Expected results come from /e2e/expected (made on the simulated reader on the
# host); /e2e/settings has VENDOR and PRODUCT (4 upper-case hex digits) and WIDE_PRODUCT, a
# product id above 0x7FFF for a second reader. Each check prints its name and "ok" or "FAILED";
# the script fails when any check failed.

. /e2e/settings
expected=/e2e/expected
cd /tmp
failures=0

pass() { echo "check: $1: ok"; }
fail() {
  echo "check: $1: FAILED ($2)"
  failures=$((failures + 1))
}
# Runs "$@", its standard output into out.txt, errors into err.txt; prints its exit status.
run() {
  "$@" > out.txt 2> err.txt
  echo $?
}
# Fails the check named $1 with the command's error output.
fail_with_errors() { fail "$1" "$2; stderr: $(head -c 300 err.txt)"; }

# The hidraw node of the device with these identifiers, once it has one; empty after 10 s.
node_of() {
  id="HID_ID=0003:0000$1:0000$2"
  tries=0
  while [ $tries -lt 100 ]; do
    for uevent in /sys/class/hidraw/hidraw*/device/uevent; do
      if grep -qx "$id" "$uevent" 2>/dev/null; then
        node=/dev/$(basename "$(dirname "$(dirname "$uevent")")")
        # The class entry can come before the node.
        [ -c "$node" ] && { echo "$node"; return; }
      fi
    done
    usleep 100000
    tries=$((tries + 1))
  done
}

# Starts the reader with product id $1, serial number E2E-$1 (further arguments go to
# uhid_reader); its files are named after it.
start_reader() {
  product=$1
  shift
  uhid_reader --vendor "0x$VENDOR" --product "0x$product" --serial "E2E-$product" \
    --state "/tmp/$product.state" --control "/tmp/$product.control" \
    --feed-log "/tmp/$product.feed" --frame-log "/tmp/$product.frames" "$@" \
    2>> "/tmp/$product.log" &
  reader_pid=$!
  node=$(node_of "$VENDOR" "$product")
  [ -n "$node" ] || { echo "no hidraw node for $VENDOR:$product; reader log:"; cat "/tmp/$product.log"; return 1; }
}

start_reader "$PRODUCT" || exit 1
echo "guest: reader $VENDOR:$PRODUCT at $node"

# msrctl devices lists the reader at its node, its feature report length from the descriptor.
status=$(run msrctl devices)
if [ "$status" = 0 ] && grep -q "^$node  *$(echo "$VENDOR:$PRODUCT" | tr A-F a-f)  .* 131 .*card reader" out.txt; then
  pass "devices lists $node as the card reader"
else
  cat out.txt
  fail_with_errors "devices lists $node as the card reader" "exit $status"
fi

# A uhid device sits on no USB port: the kernel puts it under the uhid misc device, so devices
# shows no port, and the serial number the device reports (HID_UNIQ).
echo "guest: $node's HID device is $(readlink -f "/sys/class/hidraw/${node#/dev/}/device")"
status=$(run msrctl devices)
if [ "$status" = 0 ] && grep -q "^$node  .* 131  .*  -  *E2E-$PRODUCT  *card reader" out.txt; then
  pass "devices shows no USB port and the serial number of $node"
else
  cat out.txt
  fail_with_errors "devices shows no USB port and the serial number of $node" "exit $status"
fi
status=$(run msrctl --device "serial:E2E-$PRODUCT" lcd read-cursor)
if [ "$status" = 0 ]; then
  pass "--device serial:E2E-$PRODUCT picks $node"
else
  fail_with_errors "--device serial:E2E-$PRODUCT picks $node" "exit $status"
fi
status=$(run msrctl --device usb:1-1 lcd read-cursor)
if [ "$status" = 2 ] && grep -q "no HID interface present is plugged into USB port 1-1.*$node (serial:E2E-$PRODUCT)" err.txt; then
  pass "--device usb:1-1 is refused, naming $node without a port"
else
  fail_with_errors "--device usb:1-1 is refused, naming $node without a port" "exit $status"
fi

# update sends the frames the simulated reader got, byte for byte.
status=$(run env MSR_TRACE_FILE=/tmp/update.trace msrctl update /e2e/fixture.map)
if [ "$status" = 0 ] && cmp -s update.trace "$expected/update.trace"; then
  pass "update sends the frames of the simulated run"
else
  diff "$expected/update.trace" update.trace | head -n 10
  fail_with_errors "update sends the frames of the simulated run" "exit $status"
fi

status=$(run msrctl read-back --out update.readback)
if [ "$status" = 0 ] && cmp -s update.readback "$expected/update.readback"; then
  pass "read-back equals what update wrote"
else
  fail_with_errors "read-back equals what update wrote" "exit $status"
fi

status=$(run msrctl restore "$expected/other.readback")
if [ "$status" = 0 ] && [ "$(run msrctl read-back --out restored.readback)" = 0 ] &&
   cmp -s restored.readback "$expected/other.readback"; then
  pass "restore writes all reports and read-back returns them"
else
  fail_with_errors "restore writes all reports and read-back returns them" "exit $status"
fi

: > display.out
display_status=0
while IFS= read -r line; do
  # shellcheck disable=SC2086 # each line is one command's arguments
  eval "msrctl lcd $line" >> display.out 2>> err.txt || display_status=$?
done < /e2e/display.commands
if [ "$display_status" = 0 ] && cmp -s display.out "$expected/display.out"; then
  pass "display commands answer as on the simulated reader"
else
  diff "$expected/display.out" display.out | head -n 10
  fail_with_errors "display commands answer as on the simulated reader" "exit $display_status"
fi

# The reader is a keyboard too. A swipe of the test card (SIGUSR1) types, with the settings restored
# above, the input reports the simulated reader typed on the host, report for report, and the
# kernel makes key presses of them: the package prefix "<0x1B>ab" first, Shift held for "<", "B"
# and ">".
typed_lines() { grep -c "^uhid_reader: typed" "/tmp/$PRODUCT.log"; }
# Waits (10 s at most) until process $1 holds node $2 open.
holds_open() {
  tries=0
  while [ $tries -lt 100 ]; do
    for fd in /proc/"$1"/fd/*; do
      [ "$(readlink "$fd")" = "$2" ] && return 0
    done
    usleep 100000
    tries=$((tries + 1))
  done
  return 1
}
event_node=$(ls -d /sys/class/hidraw/"$(basename "$node")"/device/input/input*/event* 2> /dev/null |
             head -n 1)
event_node=${event_node:+/dev/input/$(basename "$event_node")}
if [ -n "$event_node" ] && [ -c "$event_node" ]; then
  pass "the reader's keyboard has an event node ($event_node)"
  key_events "$event_node" > keys.txt 2> keys.err &
  keys_pid=$!
  cat "$node" > typed.bin &
  cat_pid=$!
  typed_before=$(typed_lines)
  if holds_open "$keys_pid" "$event_node" && holds_open "$cat_pid" "$node"; then
    kill -USR1 "$reader_pid"
    tries=0
    while [ "$(typed_lines)" = "$typed_before" ] && [ $tries -lt 300 ]; do
      usleep 100000
      tries=$((tries + 1))
    done
  fi
  kill "$cat_pid" "$keys_pid" 2> /dev/null
  wait "$cat_pid" "$keys_pid" 2> /dev/null
  od -An -v -tx1 -w8 typed.bin | sed 's/^ *//; s/^/00 /' > typed.reports
  if [ -s typed.reports ] && cmp -s typed.reports "$expected/swipe.reports"; then
    pass "a swipe types the input reports of the simulated run ($(wc -l < typed.reports))"
  else
    diff "$expected/swipe.reports" typed.reports | head -n 10
    fail "a swipe types the input reports of the simulated run" \
      "$(wc -l < typed.reports) report(s) read from $node; reader log: $(tail -n 3 "/tmp/$PRODUCT.log")"
  fi
  # KEY_LEFTSHIFT 42, KEY_COMMA 51, KEY_0 11, KEY_X 45, KEY_1 2, KEY_B 48, KEY_DOT 52, KEY_A 30.
  printf '%s\n' "down 42" "down 51" "up 42" "up 51" "down 11" "up 11" "down 45" "up 45" \
    "down 2" "up 2" "down 42" "down 48" "up 42" "up 48" "down 42" "down 52" "up 42" "up 52" \
    "down 30" "up 30" "down 48" "up 48" > keys.expected
  if head -n 22 keys.txt | cmp -s - keys.expected; then
    pass "the kernel reads the typed reports as key presses, Shift where the table gives it"
  else
    head -n 22 keys.txt | diff keys.expected - | head -n 10
    fail "the kernel reads the typed reports as key presses, Shift where the table gives it" \
      "$(wc -l < keys.txt) key event(s); $(head -c 200 keys.err)"
  fi
else
  fail "the reader's keyboard has an event node" \
    "none; the kernel's input devices: $(tr '\n' ' ' < /proc/bus/input/devices | head -c 400)"
fi

# The swipe test: msrctl holds the reader's keyboard (EVIOCGRAB), catches a swipe the reader
# types and reads it part by part, the card data masked. msrctl_layouts is msrctl with
# libxkbcommon's layouts.
swipe_test() { LD_LIBRARY_PATH=/lib/typing msrctl_layouts swipe-test "$@"; }
# Waits (10 s at most) for the swipe test's word that it holds the keyboard.
holds_keyboard() {
  tries=0
  until grep -q "is held for the test" "$1" 2> /dev/null || [ $tries -ge 100 ]; do
    usleep 100000
    tries=$((tries + 1))
  done
  grep -q "is held for the test" "$1"
}
# One swipe test against settings file $1 while another reader of the event node listens; the
# test's exit status in swipe.status, what the other reader got in bystander.txt.
swipe_once() {
  key_events "$event_node" > bystander.txt 2> /dev/null &
  bystander_pid=$!
  swipe_test "$1" --layout us --timeout 20 > swipe.out 2> swipe.err &
  swipe_pid=$!
  if holds_open "$bystander_pid" "$event_node" && holds_keyboard swipe.err; then
    kill -USR1 "$reader_pid"
  fi
  wait "$swipe_pid"
  echo $? > swipe.status
  kill "$bystander_pid" 2> /dev/null
  wait "$bystander_pid" 2> /dev/null
}
if [ -n "$event_node" ] && [ -c "$event_node" ]; then
  swipe_once /e2e/fixture.map
  status=$(cat swipe.status)
  sed 's/^/guest: swipe test: /' swipe.out | head -n 20
  if [ "$status" = 0 ] && grep -q "^track 2 data: *expected *\";411111\*\*\*\*\*\*1111=\*\*\*\*\*\*\*?\"$" swipe.out &&
     grep -q "^package prefix: *expected *\"<0x1B>ab\"$" swipe.out &&
     grep -q "keyboard $event_node" swipe.out; then
    pass "swipe-test reads a swipe through the kernel part by part (exit 0)"
  else
    fail "swipe-test reads a swipe through the kernel part by part (exit 0)" \
      "exit $status; $(head -c 300 swipe.err)"
  fi
  if ! grep -q 4111111111111111 swipe.out swipe.err; then
    pass "swipe-test shows the card number masked only"
  else
    fail "swipe-test shows the card number masked only" "the card number is in its output"
  fi
  if [ "$status" = 0 ] && [ ! -s bystander.txt ]; then
    pass "while swipe-test holds the keyboard another reader of $event_node gets nothing"
  else
    fail "while swipe-test holds the keyboard another reader of $event_node gets nothing" \
      "$(wc -l < bystander.txt) key event(s) reached it"
  fi

  swipe_once /e2e/differ.map
  status=$(cat swipe.status)
  if [ "$status" = 1 ] && grep -q "^package suffix: *DIFFERENT" swipe.out &&
     grep -q "first in the package suffix" swipe.out; then
    pass "a swipe that differs from the settings gives exit 1 and names the part"
  else
    fail "a swipe that differs from the settings gives exit 1 and names the part" \
      "exit $status; $(grep -m 1 DIFFERENT swipe.out)"
  fi

  status=$(run swipe_test /e2e/fixture.map --layout us --timeout 1)
  if [ "$status" = 5 ] && grep -q "no card was swiped within 1 s" err.txt; then
    pass "swipe-test without a swipe times out (exit 5)"
  else
    fail_with_errors "swipe-test without a swipe times out (exit 5)" "exit $status"
  fi

  # A user who may open the reader but not its keyboard is told what access it needs.
  chmod 0666 "$node"
  status=$(run env LD_LIBRARY_PATH=/lib/typing run_as 1000 1000 msrctl_layouts swipe-test \
             /e2e/fixture.map --layout us --timeout 1)
  chmod 0600 "$node"
  if [ "$status" = 4 ] && grep -q "may not read the reader's keyboard $event_node" err.txt &&
     grep -q '"input"' err.txt; then
    pass "swipe-test without access to the keyboard says what is needed (exit 4)"
  else
    fail_with_errors "swipe-test without access to the keyboard says what is needed (exit 4)" \
      "exit $status"
  fi
fi

# A second reader whose product id has the top bit set: a signed compare would miss it.
first_node=$node
first_pid=$reader_pid
if start_reader "$WIDE_PRODUCT"; then
  echo "guest: reader $VENDOR:$WIDE_PRODUCT at $node"
  status=$(run msrctl devices)
  if [ "$status" = 0 ] && grep -q "^$node  *$(echo "$VENDOR:$WIDE_PRODUCT" | tr A-F a-f) " out.txt; then
    pass "devices shows product id $WIDE_PRODUCT unsigned"
  else
    cat out.txt
    fail_with_errors "devices shows product id $WIDE_PRODUCT unsigned" "exit $status"
  fi
  status=$(run feed_file "VID_$VENDOR&PID_$WIDE_PRODUCT" /e2e/feed.bin)
  if [ "$status" = 0 ] && cmp -s "/tmp/$WIDE_PRODUCT.feed" /e2e/feed.bin; then
    pass "wedgeport example pushes 255 bytes to $VENDOR:$WIDE_PRODUCT"
  else
    fail_with_errors "wedgeport example pushes 255 bytes to $VENDOR:$WIDE_PRODUCT" "exit $status"
  fi
  kill "$reader_pid"
  wait "$reader_pid"
else
  fail "second reader $VENDOR:$WIDE_PRODUCT" "it got no hidraw node"
fi
node=$first_node
reader_pid=$first_pid
control=/tmp/$PRODUCT.control

# The failure paths the kernel produces.
echo error > "$control"
status=$(run msrctl lcd clear)
echo answer > "$control"
if [ "$status" = 1 ] && [ -s err.txt ]; then
  pass "a request the device answers with an error fails the command (exit 1)"
else
  fail_with_errors "a request the device answers with an error fails the command (exit 1)" "exit $status"
fi

# A short answer carries the report-ID byte and the fields the host reads; the rest reads as 0.
run msrctl lcd cursor 1 7 > /dev/null
echo "short 5" > "$control"
status=$(run msrctl lcd read-cursor)
echo answer > "$control"
if [ "$status" = 0 ] && [ "$(cat out.txt)" = "1 7" ]; then
  pass "a short answer is read as far as it goes"
else
  fail_with_errors "a short answer is read as far as it goes" "exit $status, printed $(cat out.txt)"
fi

echo "short 0" > "$control"
status=$(run msrctl lcd read-cursor)
echo answer > "$control"
if [ "$status" = 1 ] && [ -s err.txt ]; then
  pass "an empty answer fails the command (exit 1)"
else
  fail_with_errors "an empty answer fails the command (exit 1)" "exit $status"
fi

echo silent > "$control"
status=$(run msrctl lcd read-cursor)
echo answer > "$control"
if [ "$status" = 1 ] && [ -s err.txt ]; then
  pass "an unanswered request fails the command once the kernel gives up (exit 1)"
else
  fail_with_errors "an unanswered request fails the command once the kernel gives up (exit 1)" "exit $status"
fi

# Unplugged at the tenth report of 53: restore stops there and says so.
echo "unplug 10" > "$control"
rm -f /tmp/unplug.trace
status=$(run env MSR_TRACE_FILE=/tmp/unplug.trace msrctl restore "$expected/other.readback")
wait "$reader_pid"
rm -f "$control"
if [ "$status" = 1 ] && [ -s err.txt ] && [ ! -e "$node" ]; then
  pass "unplugged mid-command: the command fails (exit 1) and the node goes"
else
  fail_with_errors "unplugged mid-command: the command fails (exit 1) and the node goes" "exit $status"
fi
# The refused request's trace line ends with the kernel's reason for it.
echo "guest: unplugged: the refused request's reason $(grep -E '^set fail' /tmp/unplug.trace 2> /dev/null | tail -n 1 | sed 's/.*(/(/')"
if grep -qE '^set fail 131( [0-9a-f]{2}){131} \(.*error [0-9]+\)$' /tmp/unplug.trace; then
  pass "unplugged mid-command: the trace gives the kernel's reason for the refused request"
else
  fail "unplugged mid-command: the trace gives the kernel's reason for the refused request" \
    "last failed line ends: $(grep -E '^(set|get) fail' /tmp/unplug.trace 2> /dev/null | tail -n 1 | rev | cut -c 1-60 | rev)"
fi
status=$(run msrctl lcd read-cursor)
if [ "$status" = 4 ] && [ -s err.txt ]; then
  pass "with the reader gone the next command finds none (exit 4)"
else
  fail_with_errors "with the reader gone the next command finds none (exit 4)" "exit $status"
fi
if start_reader "$PRODUCT"; then
  echo "guest: reader back at $node"
  status=$(run msrctl read-back --out replugged.readback)
  if [ "$status" = 0 ] && cmp -s replugged.readback "$expected/other.readback"; then
    pass "plugged in again the next command finds it, memory intact"
  else
    fail_with_errors "plugged in again the next command finds it, memory intact" "exit $status"
  fi
else
  fail "plugged in again the next command finds it, memory intact" "no hidraw node"
fi

# As a user without root, on a node every user may read: do feature reports move through a
# read-only descriptor?
chmod 0644 "$node"
if run_as 1000 1000 sh -c "[ \$(id -u) = 1000 ] && : < $node" &&
   ! run_as 1000 1000 sh -c ": >> $node" 2> /dev/null; then
  pass "user 1000 may open $node for reading only"
else
  fail "user 1000 may open $node for reading only" "the node's mode 0644 did not hold"
fi
run_as 1000 1000 feature_probe "$node" > probe.txt 2>&1
status=$?
sed 's/^/guest: /' probe.txt
if [ "$status" -gt 1 ] || ! grep -q "^running as uid 1000 " probe.txt; then
  fail "feature requests through a read-only descriptor, as user 1000" "exit $status"
else
  pass "feature requests through a read-only descriptor, as user 1000"
  if [ "$status" = 0 ]; then
    echo "guest: finding: as non-root on a read-only descriptor, HIDIOCSFEATURE and HIDIOCGFEATURE both work"
  else
    echo "guest: finding: as non-root on a read-only descriptor, feature requests are refused"
  fi
fi
chmod 0600 "$node"

# User 1000 at each access the node can give: none (root's alone, as without the udev rule),
# read-only, then read-write (as the rule gives). Each step starts a reader with fresh memory, so
# an update sends the frames of the simulated run, and without its keyboard: the kernel's keyboard
# handlers hold a keyboard open, so only then do the reader's "opened" and "closed" tell what
# msrctl did with the node.
as_user() { run_as 1000 1000 "$@"; }
reader_id=$(echo "$VENDOR:$PRODUCT" | tr A-F a-f)
reader_log=/tmp/$PRODUCT.log
# How often the kernel opened the reader's device.
opens() { grep -c "^uhid_reader: opened" "$reader_log"; }
# Whether the device is closed: the reader's last open or close is a close, or it was never opened.
# The close reaches the reader after the program's exit, so it is waited for (10 s at most).
device_closed() {
  tries=0
  while [ $tries -lt 100 ]; do
    last=$(grep -E "^uhid_reader: (opened|closed)" "$reader_log" | tail -n 1)
    [ "$last" != "uhid_reader: opened" ] && return 0
    usleep 100000
    tries=$((tries + 1))
  done
  return 1
}
fresh_reader_at_mode() {
  kill "$reader_pid" 2> /dev/null && wait "$reader_pid"
  rm -f "/tmp/$PRODUCT.state" "$reader_log"
  start_reader "$PRODUCT" --no-keyboard || return 1
  chmod "$1" "$node"
}
# user 1000's msrctl devices lists the reader at its node with this access ($1).
devices_shows_access() {
  status=$(run as_user msrctl devices)
  # The port and serial number columns stand between the access and the mark.
  [ "$status" = 0 ] && grep -q "^$node  *$reader_id  .*  $1  .*card reader" out.txt
}

if fresh_reader_at_mode 0600; then
  if devices_shows_access none; then
    pass "node at 0600: devices shows user 1000 access none"
  else
    cat out.txt
    fail_with_errors "node at 0600: devices shows user 1000 access none" "exit $status"
  fi
  opens_before=$(opens)
  status=$(run as_user env MSR_TRACE_FILE=/tmp/refused.trace msrctl update /e2e/fixture.map)
  sed 's/^/guest: user 1000 at 0600: /' err.txt
  if [ "$status" = 4 ] && grep -q "$node" err.txt && grep -q "may not open" err.txt &&
     grep -q "udev rule" err.txt && grep -q "plug it in again" err.txt; then
    pass "node at 0600: update exits 4 naming the node, the refusal and the fix"
  else
    fail_with_errors "node at 0600: update exits 4 naming the node, the refusal and the fix" "exit $status"
  fi
  # One message, no frame tried and the device never opened: no retries, nothing left open.
  if [ "$(wc -l < err.txt)" -le 2 ] && ! grep -qE "^(set|get) " /tmp/refused.trace 2> /dev/null &&
     [ "$(opens)" = "$opens_before" ] && device_closed; then
    pass "node at 0600: update stops at once, no frame sent, the device not opened"
  else
    fail "node at 0600: update stops at once, no frame sent, the device not opened" \
      "$(wc -l < err.txt) error line(s), $(grep -cE "^(set|get) " /tmp/refused.trace 2> /dev/null) frame(s), opens $opens_before -> $(opens)"
  fi
else
  fail "user 1000 with the node at 0600" "no hidraw node"
fi

for mode_access in 0644:read-only 0666:read-write; do
  mode=${mode_access%%:*}
  access=${mode_access#*:}
  if ! fresh_reader_at_mode "$mode"; then
    fail "user 1000 with the node at $mode" "no hidraw node"
    continue
  fi
  if devices_shows_access "$access"; then
    pass "node at $mode: devices shows user 1000 access $access"
  else
    cat out.txt
    fail_with_errors "node at $mode: devices shows user 1000 access $access" "exit $status"
  fi
  rm -f "/tmp/update.$mode.trace"
  opens_before=$(opens)
  status=$(run as_user env "MSR_TRACE_FILE=/tmp/update.$mode.trace" msrctl update /e2e/fixture.map)
  if [ "$status" = 0 ] && cmp -s "/tmp/update.$mode.trace" "$expected/update.trace" &&
     [ "$(opens)" -gt "$opens_before" ] && device_closed; then
    pass "node at $mode: user 1000's update sends the frames of the simulated run and closes the device"
  else
    diff "$expected/update.trace" "/tmp/update.$mode.trace" | head -n 10
    fail_with_errors "node at $mode: user 1000's update sends the frames of the simulated run and closes the device" \
      "exit $status, opens $opens_before -> $(opens)"
  fi
done

# Two updates at once on one new reader, with two different files, three times (without the hold
# their frames mixed in most runs): the second waits for the first, so the reader takes one run of
# frames after the other and ends holding the file of the one that ran last, entirely; both
# succeed.
two_updates_at_once() {
  round=$1
  frames=/tmp/$PRODUCT.frames
  : > "$frames"
  rm -f /tmp/first.trace /tmp/second.trace
  (MSR_TRACE_FILE=/tmp/first.trace msrctl update /e2e/fixture.map > first.out 2> first.err
   echo $? > first.status) &
  first=$!
  (MSR_TRACE_FILE=/tmp/second.trace msrctl update /e2e/second.map > second.out 2> second.err
   echo $? > second.status) &
  second=$!
  wait "$first" "$second"
  if [ "$(cat first.status)" = 0 ] && [ "$(cat second.status)" = 0 ]; then
    pass "two updates at once ($round): both succeed"
  else
    fail "two updates at once ($round): both succeed" \
      "exit $(cat first.status) and $(cat second.status); $(head -c 300 first.err second.err)"
  fi
  last=''
  if cat /tmp/first.trace /tmp/second.trace | cmp -s - "$frames"; then
    last=second
  elif cat /tmp/second.trace /tmp/first.trace | cmp -s - "$frames"; then
    last=fixture
  fi
  if [ -n "$last" ] && [ "$(wc -l < "$frames")" = 36 ]; then
    pass "two updates at once ($round): the reader takes each one's 18 frames as one unbroken run"
  else
    fail "two updates at once ($round): the reader takes each one's 18 frames as one unbroken run" \
      "$(wc -l < "$frames") frames, not the two traces one after the other"
  fi
  status=$(run msrctl read-back --out both.readback)
  if [ -n "$last" ] && [ "$status" = 0 ]; then
    [ "$last" = second ] && wanted=$expected/second.readback || wanted=$expected/update.readback
    if cmp -s both.readback "$wanted"; then
      pass "two updates at once ($round): the reader holds the file of the later one entirely"
    else
      fail "two updates at once ($round): the reader holds the file of the later one entirely" \
        "read-back differs from $wanted"
    fi
  elif [ -z "$last" ]; then
    fail "two updates at once ($round): the reader holds the file of the later one entirely" \
      "the frames of the two were mixed"
  else
    fail_with_errors "two updates at once ($round): the reader holds the file of the later one entirely" \
      "read-back exit $status"
  fi
}
if fresh_reader_at_mode 0600; then
  for round in 1 2 3; do two_updates_at_once "$round"; done
else
  fail "two updates at once on one reader" "no hidraw node"
fi

kill "$reader_pid"
wait "$reader_pid"

# The window's device watch (libudev's monitor, the kernel's uevents here, as no udev runs) tells
# of the reader's hidraw node as uhid creates and destroys the device.
LD_LIBRARY_PATH=/lib/watch uevent_watch_probe --changes 2 --seconds 60 > watch.out 2> watch.err &
probe_pid=$!
tries=0
until grep -q "^watching" watch.out 2> /dev/null || [ $tries -ge 100 ]; do
  usleep 100000
  tries=$((tries + 1))
done
if grep -q "^watching" watch.out && start_reader "$PRODUCT"; then
  kill "$reader_pid"
  wait "$reader_pid"
  wait "$probe_pid"
  probe_status=$?
  sed 's/^/guest: device watch: /' watch.out
  if [ "$probe_status" = 0 ] &&
     [ "$(sed -n 2p watch.out)" = "arrived $node $(echo "$VENDOR:$PRODUCT" | tr A-F a-f)" ] &&
     [ "$(sed -n 3p watch.out)" = "removed $node" ]; then
    pass "the device watch reports the reader's node arriving with its identifiers, then going"
  else
    fail "the device watch reports the reader's node arriving with its identifiers, then going" \
      "exit $probe_status; $(head -c 300 watch.err)"
  fi
else
  kill "$probe_pid" 2> /dev/null
  fail "the device watch reports the reader's node arriving with its identifiers, then going" \
    "the watch did not start or no hidraw node: $(head -c 300 watch.err)"
fi

echo "guest: $failures check(s) failed"
[ "$failures" = 0 ]
