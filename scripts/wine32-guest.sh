#!/usr/bin/env bash
# Runs the tests of a 32-bit Windows build folder under 32-bit Wine on a machine whose kernel
# cannot start 32-bit programs: boots the Debian kernel (which can) under qemu with software
# emulation, with this machine's file system shared into the guest read-only and the build
# folder writable, and runs scripts/wine32-guest-tests.sh there. ctest's lines come back on the
# guest's serial console and are printed as they come.
#
#   scripts/wine32-guest.sh BUILD WORK EXCLUDE
#
# BUILD is the configured and built 32-bit folder, WORK a folder of this script's own (the kernel
# is kept there between runs), EXCLUDE a ctest -E pattern of the tests that need no Wine.
# Exit 0 every test passed, 1 a test failed or the guest did not finish, 77 qemu, a static
# busybox, cpio or the kernel cannot be had.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:?usage: wine32-guest.sh BUILD WORK EXCLUDE}")
work=$(realpath -m "${2:?usage: wine32-guest.sh BUILD WORK EXCLUDE}")
exclude=${3:?usage: wine32-guest.sh BUILD WORK EXCLUDE}
# Making a prefix and running the tests under emulation takes minutes, more on a busy machine;
# a guest that hangs is stopped.
guest_seconds=${WINE32_GUEST_SECONDS:-1200}

skip() {
  echo "wine32-guest: SKIPPED: $*"
  exit 77
}
command -v qemu-system-x86_64 >/dev/null || skip "no qemu-system-x86_64 (package qemu-system-x86)"
command -v cpio >/dev/null || skip "no cpio (package cpio)"
busybox=$(command -v busybox || true)
[ -n "$busybox" ] || skip "no busybox (package busybox-static)"
# The initramfs has no C library: a busybox that needs one cannot run there.
if ldd "$busybox" >/dev/null 2>&1; then skip "$busybox is not static (package busybox-static)"; fi
status=0
"$source_dir/kernelrig/fetch-kernel.sh" "$work/kernel" 9p 9pnet_virtio virtio_pci || status=$?
[ "$status" = 77 ] && skip "no kernel could be had (see above)"
[ "$status" = 0 ] || exit 1

root=$work/root
rm -rf "$root"
mkdir -p "$root/bin" "$root/lib/modules" "$root/proc" "$root/sys" "$root/dev"
cp "$busybox" "$root/bin/busybox"
while read -r module; do cp "$work/kernel/$module.ko" "$root/lib/modules/"; done \
  <"$work/kernel/load-order"
cp "$work/kernel/load-order" "$root/lib/modules/"
cp "$source_dir/scripts/wine32-guest-init" "$root/init"
chmod 0755 "$root/init"
printf 'SOURCE_DIR=%q\nBUILD_DIR=%q\nEXCLUDE=%q\n' "$source_dir" "$build" "$exclude" \
  >"$root/guest.conf"
(cd "$root" && find . | cpio -o -H newc --quiet) | gzip -1 >"$work/initrd.gz"

echo "wine32-guest: booting the guest (software emulation, at most $guest_seconds s)"
start=$(date +%s)
# The serial console is the guest's output, without the firmware's terminal control sequences.
# The default processor model: with "-cpu max" the emulated return to 32-bit code faults.
timeout "$guest_seconds" qemu-system-x86_64 -accel tcg -m 3072 -smp 2 -nodefaults \
  -no-user-config -nographic -serial stdio -no-reboot \
  -kernel "$work/kernel/vmlinuz" -initrd "$work/initrd.gz" \
  -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$build,mount_tag=build,security_model=none,multidevs=remap" \
  -append "console=ttyS0 panic=-1 quiet loglevel=3" </dev/null |
  sed -u -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1bc//g' | tee "$work/console.log" || true
echo "wine32-guest: the guest ran $(($(date +%s) - start)) s"

if grep -q "^WINE32-GUEST-RESULT: pass" "$work/console.log"; then
  exit 0
fi
if grep -q "^WINE32-GUEST-RESULT: fail" "$work/console.log"; then
  echo "wine32-guest: FAILED: see above"
else
  echo "wine32-guest: FAILED: the guest stopped before its result (after at most" \
       "$guest_seconds s); console in $work/console.log"
fi
exit 1
