#!/usr/bin/env bash
# Boots a Debian kernel under qemu (software emulation) with uhid, hid-generic and hidraw, and runs
# msrctl and the wedgeport example in it against uhid_reader, through /dev/hidrawN and the hidraw
# backend. What the guest must see is worked out first on the simulated reader with the host's
# msrctl. The guest's console is printed as it runs: its hidraw node and one line per check.
#
#   kernelrig/kernel_end_to_end.sh --guest-programs DIR --host-msrctl PROGRAM
#       --vendor ID --product ID --work DIR --kernel-cache DIR
#
# DIR of --guest-programs holds the static uhid_reader, msrctl, feed_file, run_as and
# feature_probe. Exit 0 every check passed, 1 a check failed or the guest did not finish,
# 77 qemu, a static busybox, cpio or the kernel cannot be had.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")" && pwd)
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

skip() {
  echo "kernel_end_to_end: SKIPPED: $*"
  exit 77
}
command -v qemu-system-x86_64 >/dev/null || skip "no qemu-system-x86_64 (package qemu-system-x86)"
command -v cpio >/dev/null || skip "no cpio (package cpio)"
busybox=$(command -v busybox || true)
[ -n "$busybox" ] || skip "no busybox (package busybox-static)"
# The initramfs has no C library: a busybox that needs one cannot run there.
if ldd "$busybox" >/dev/null 2>&1; then skip "$busybox is not static (package busybox-static)"; fi
status=0
"$source_dir/fetch-kernel.sh" "$kernel_cache" || status=$?
[ "$status" = 77 ] && skip "no kernel could be had (see above)"
[ "$status" = 0 ] || exit 1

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
  "$host_msrctl" --simulated-reader=second.state update "$work/root/e2e/second.map" >/dev/null
  "$host_msrctl" --simulated-reader=second.state read-back --out "$expected/second.readback" \
    >/dev/null
  MSR_TRACE_FILE="$expected/update.trace" msrctl update fixture.map >/dev/null
  msrctl read-back --out "$expected/update.readback" >/dev/null
  "$host_msrctl" --simulated-reader=other.state update fixture.map >/dev/null
  "$host_msrctl" --simulated-reader=other.state keys --key 3 --upper hi --lower lo >/dev/null
  "$host_msrctl" --simulated-reader=other.state read-back --out "$expected/other.readback" >/dev/null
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
for program in uhid_reader msrctl feed_file run_as feature_probe; do
  [ -x "$guest_programs/$program" ] || {
    echo "kernel_end_to_end: $guest_programs/$program is missing; build the target" \
         "kernel_guest_programs" >&2
    exit 1
  }
  cp "$guest_programs/$program" "$root/bin/"
done
cp "$kernel_cache"/{hid,uhid,hid-generic}.ko "$root/lib/modules/"
cp "$source_dir/guest/init" "$root/init"
cp "$source_dir/guest/checks.sh" "$root/e2e/checks.sh"
cp "$source_dir/guest/passwd" "$source_dir/guest/group" "$root/etc/"
chmod 0755 "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet) | gzip -1 > "$work/initrd.gz"

# The serial console is the guest's output, without the firmware's terminal control sequences;
# "timeout" ends a guest that hangs.
echo "kernel_end_to_end: booting the guest (software emulation)"
timeout 300 qemu-system-x86_64 -accel tcg -m 256 -smp 1 -nodefaults -no-user-config -nographic \
  -serial stdio -no-reboot -kernel "$kernel_cache/vmlinuz" -initrd "$work/initrd.gz" \
  -append "console=ttyS0 panic=-1 quiet loglevel=3" </dev/null |
  sed -u -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1bc//g' | tee "$work/console.log" || true

if grep -q "KERNEL-E2E-RESULT: pass" "$work/console.log"; then
  echo "kernel_end_to_end: every check passed"
  exit 0
fi
if grep -q "KERNEL-E2E-RESULT: fail" "$work/console.log"; then
  echo "kernel_end_to_end: FAILED: see the checks above"
else
  echo "kernel_end_to_end: FAILED: the guest stopped before its result; console in $work/console.log"
fi
exit 1
