#!/usr/bin/env bash
# Runs the tests of a 32-bit Windows build folder under 32-bit Wine on a machine whose kernel
# cannot start 32-bit programs: boots the Debian kernel (which can) under qemu with software
# emulation, with this machine's file system shared into the guest read-only and the build
# folder writable, and runs scripts/guest/wine32/tests.sh there. ctest's lines come back on the
# guest's serial console and are printed as they come.
#
#   scripts/guest/wine32-guest.sh BUILD WORK EXCLUDE
#
# BUILD is the configured and built 32-bit folder, WORK a folder of this script's own (the kernel
# is kept there between runs), EXCLUDE a ctest -E pattern of the tests that need no Wine.
# Exit 0 every test passed, 1 a test failed or the guest did not finish, 77 qemu, a static
# busybox, cpio or the kernel cannot be had.
set -euo pipefail

guest_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$guest_dir/../.." && pwd)
# shellcheck source=scripts/guest/qemu-guest.sh
source "$guest_dir/qemu-guest.sh" wine32-guest
build=$(realpath "${1:?usage: wine32-guest.sh BUILD WORK EXCLUDE}")
work=$(realpath -m "${2:?usage: wine32-guest.sh BUILD WORK EXCLUDE}")
exclude=${3:?usage: wine32-guest.sh BUILD WORK EXCLUDE}
# Making a prefix and running the tests under emulation takes minutes, more on a busy machine;
# a guest that hangs is stopped.
guest_seconds=${WINE32_GUEST_SECONDS:-1200}

guest_require "$work/kernel" 9p 9pnet_virtio virtio_pci

root=$work/root
rm -rf "$root"
mkdir -p "$root/bin" "$root/lib/modules" "$root/proc" "$root/sys" "$root/dev"
cp "$busybox" "$root/bin/busybox"
while read -r module; do cp "$work/kernel/$module.ko" "$root/lib/modules/"; done \
  <"$work/kernel/load-order"
cp "$work/kernel/load-order" "$root/lib/modules/"
cp "$guest_dir/wine32/init" "$root/init"
chmod 0755 "$root/init"
printf 'SOURCE_DIR=%q\nBUILD_DIR=%q\nEXCLUDE=%q\n' "$source_dir" "$build" "$exclude" \
  >"$root/guest.conf"
guest_initramfs "$root" "$work"

echo "wine32-guest: booting the guest (software emulation, at most $guest_seconds s)"
start=$(date +%s)
# The default processor model: with "-cpu max" the emulated return to 32-bit code faults.
guest_boot "$guest_seconds" "$work/kernel" "$work" -m 3072 -smp 2 \
  -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$build,mount_tag=build,security_model=none,multidevs=remap"
echo "wine32-guest: the guest ran $(($(date +%s) - start)) s"

case $(guest_result "$work" ^WINE32-GUEST-RESULT) in
  pass) exit 0 ;;
  fail) echo "wine32-guest: FAILED: see above" ;;
  *)
    echo "wine32-guest: FAILED: the guest stopped before its result (after at most" \
         "$guest_seconds s); console in $work/console.log"
    ;;
esac
exit 1
