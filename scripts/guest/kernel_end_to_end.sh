#!/usr/bin/env bash
# Boots a Debian kernel under qemu (software emulation) with uhid, hid-generic, hidraw and evdev,
# and runs msrctl and the wedgeport example in it against uhid_reader, through /dev/hidrawN and
# the hidraw backend, and reads what the reader types as a keyboard. What the guest must see is
# worked out first on the simulated reader with the host's msrctl. The guest's console is printed
# as it runs: its hidraw node and one line per check.
#
#   scripts/guest/kernel_end_to_end.sh --guest-programs DIR --host-msrctl PROGRAM
#       --vendor ID --product ID --work DIR --kernel-cache DIR
#
# DIR of --guest-programs holds the static uhid_reader, msrctl, feed_file, run_as,
# feature_probe and key_events, uevent_watch_probe (on libudev, which is copied in with it) and
# msrctl_layouts (on libxkbcommon, copied in with it and xkeyboard-config's data).
# Exit 0 every check passed, 1 a check failed or the guest did not finish, 77 qemu, a static
# busybox, cpio or the kernel cannot be had.
set -euo pipefail

guest_dir=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/guest/qemu-guest.sh
source "$guest_dir/qemu-guest.sh" kernel_end_to_end
guest_programs='' host_msrctl='' vendor='' product='' work='' kernel_cache=''
while [ $# -gt 0 ]; do
  case $1 in
    --guest-programs) guest_programs=$2 ;;
    --host-msrctl) host_msrctl=$2 ;;
    --vendor) vendor=$2 ;;
    --product) product=$2 ;;
    --work) work=$2 ;;
    --kernel-cache) kernel_cache=$2 ;;
    *) echo "kernel_end_to_end: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
for value in guest_programs host_msrctl vendor product work kernel_cache; do
  [ -n "${!value}" ] || { echo "kernel_end_to_end: --${value//_/-} is missing" >&2; exit 2; }
done
# The expectations are made in a folder of their own.
guest_programs=$(realpath -m "$guest_programs")
host_msrctl=$(realpath -m "$host_msrctl")
work=$(realpath -m "$work")
kernel_cache=$(realpath -m "$kernel_cache")

guest_require "$kernel_cache" hid uhid hid-generic evdev

# Four upper-case hex digits, as the guest's sysfs and the wedgeport identifier text write them.
hex4() { printf '%04X' "$(($1))"; }
vendor=$(hex4 "$vendor")
product=$(hex4 "$product")
# A second reader's product id with the top bit set, other than the reader's own.
wide_product=$(hex4 $(( (0x$product | 0x8000) == 0x$product ? 0x$product ^ 0x0100 : 0x$product | 0x8000 )))

rm -rf "$work"
mkdir -p "$work/host" "$work/root/e2e/expected"
expected=$work/root/e2e/expected

# The expectations, on the simulated reader.
(
  cd "$work/host"
  msrctl() { "$host_msrctl" --simulated-reader=host.state "$@"; }
  "$host_msrctl" save-defaults fixture.map >/dev/null
  # Changed texts and modes, so the frames are not the start-up ones.
  sed -i 's/^TK2S:.*\r$/TK2S:<CR>\r/; s/^TK1M:.*\r$/TK1M:0\r/; s/^PP:.*\r$/PP:<0x1B>ab\r/' fixture.map
  cp fixture.map "$work/root/e2e/fixture.map"
  # A second settings file, other card texts, for two updates at once; what a new reader holds
  # after it.
  sed 's/^TK2S:.*\r$/TK2S:;\r/; s/^PP:.*\r$/PP:second\r/' fixture.map > "$work/root/e2e/second.map"
  # Settings a swipe test finds the reader does not hold: another package suffix.
  sed 's/^PS:.*\r$/PS:end\r/' fixture.map > "$work/root/e2e/differ.map"
  "$host_msrctl" --simulated-reader=second.state update "$work/root/e2e/second.map" >/dev/null
  "$host_msrctl" --simulated-reader=second.state read-back --out "$expected/second.readback" \
    >/dev/null
  MSR_TRACE_FILE="$expected/update.trace" msrctl update fixture.map >/dev/null
  msrctl read-back --out "$expected/update.readback" >/dev/null
  "$host_msrctl" --simulated-reader=other.state update fixture.map >/dev/null
  "$host_msrctl" --simulated-reader=other.state keys --key 3 --upper hi --lower lo >/dev/null
  "$host_msrctl" --simulated-reader=other.state read-back --out "$expected/other.readback" >/dev/null
  # What that reader types for the test card: its input reports, one a line in hex.
  "$host_msrctl" --simulated-reader=other.state swipe --json |
    grep -o '"[0-9a-f][0-9a-f]\( [0-9a-f][0-9a-f]\)\{8\}"' | tr -d '"' > "$expected/swipe.reports"
  [ -s "$expected/swipe.reports" ] || {
    echo "kernel_end_to_end: the simulated reader typed nothing for a swipe" >&2
    exit 1
  }
  cat > "$work/root/e2e/display.commands" <<'COMMANDS'
clear
cursor 1 5
write "Ready"
read-cursor
read-text
backlight on
COMMANDS
  : > "$expected/display.out"
  while IFS= read -r line; do
    eval "msrctl lcd $line" >> "$expected/display.out"
  done < "$work/root/e2e/display.commands"
)
head -c 255 /dev/urandom > "$work/root/e2e/feed.bin"
printf 'VENDOR=%s\nPRODUCT=%s\nWIDE_PRODUCT=%s\n' "$vendor" "$product" "$wide_product" \
  > "$work/root/e2e/settings"

# The initramfs: busybox, the static programs, the modules, the checks and two users.
root=$work/root
mkdir -p "$root/bin" "$root/lib/modules" "$root/etc" "$root/proc" "$root/sys" "$root/dev" \
         "$root/tmp"
cp "$busybox" "$root/bin/busybox"
for program in uhid_reader msrctl feed_file run_as feature_probe key_events uevent_watch_probe \
               msrctl_layouts; do
  [ -x "$guest_programs/$program" ] || {
    echo "kernel_end_to_end: $guest_programs/$program is missing; build the target" \
         "kernel_guest_programs" >&2
    exit 1
  }
  cp "$guest_programs/$program" "$root/bin/"
done
# Two programs run on shared libraries: the device watch's probe (libudev) and msrctl_layouts
# (libxkbcommon). Their libraries go into the guest's /lib/watch and /lib/typing, the loader to
# the path the programs name; msrctl_layouts reads the layouts from xkeyboard-config's data.
take_libraries() {
  local program=$1 folder=$2 interpreter library
  mkdir -p "$root$folder"
  interpreter=$(readelf -l "$program" | sed -n 's/.*interpreter: \(.*\)]$/\1/p')
  for library in $(ldd "$program" | grep -o '/[^ ]*'); do
    if [ "$library" = "$interpreter" ]; then
      mkdir -p "$root$(dirname "$library")"
      cp -L "$library" "$root$library"
    else
      cp -L "$library" "$root$folder/"
    fi
  done
}
take_libraries "$guest_programs/uevent_watch_probe" /lib/watch
take_libraries "$guest_programs/msrctl_layouts" /lib/typing
mkdir -p "$root/usr/share/X11"
cp -r /usr/share/X11/xkb "$root/usr/share/X11/"
cp "$kernel_cache"/{hid,uhid,hid-generic,evdev}.ko "$root/lib/modules/"
cp "$guest_dir/kernel/init" "$root/init"
cp "$guest_dir/kernel/checks.sh" "$root/e2e/checks.sh"
cp "$guest_dir/kernel/passwd" "$guest_dir/kernel/group" "$root/etc/"
chmod 0755 "$root/init"
guest_initramfs "$root" "$work"

# A guest that hangs is stopped.
echo "kernel_end_to_end: booting the guest (software emulation)"
guest_boot 300 "$kernel_cache" "$work" -m 256 -smp 1

case $(guest_result "$work" KERNEL-E2E-RESULT) in
  pass)
    echo "kernel_end_to_end: every check passed"
    exit 0
    ;;
  fail) echo "kernel_end_to_end: FAILED: see the checks above" ;;
  *) echo "kernel_end_to_end: FAILED: the guest stopped before its result; console in $work/console.log" ;;
esac
exit 1
