# shellcheck shell=bash
# The host's side of a test guest, shared by kernel_end_to_end.sh and wine32-guest.sh: the tools
# and the Debian kernel it needs, its initramfs, its boot under qemu with the serial console as
# its output, and the result line it prints last. Sourced, not run, with the prefix of the
# caller's messages: source qemu-guest.sh NAME
guest_name=$1

skip() {
  echo "$guest_name: SKIPPED: $*"
  exit 77
}

# qemu, cpio and a static busybox (in $busybox), and the kernel with MODULE... (fetch-kernel.sh's
# defaults unless named) in FOLDER; skipped (77) when any of them cannot be had.
guest_require() {
  local folder=$1 status=0
  shift
  command -v qemu-system-x86_64 >/dev/null || skip "no qemu-system-x86_64 (package qemu-system-x86)"
  command -v cpio >/dev/null || skip "no cpio (package cpio)"
  busybox=$(command -v busybox || true)
  [ -n "$busybox" ] || skip "no busybox (package busybox-static)"
  # The initramfs has no C library: a busybox that needs one cannot run there.
  if ldd "$busybox" >/dev/null 2>&1; then skip "$busybox is not static (package busybox-static)"; fi
  "$(dirname "${BASH_SOURCE[0]}")/fetch-kernel.sh" "$folder" "$@" || status=$?
  [ "$status" = 77 ] && skip "no kernel could be had (see above)"
  [ "$status" = 0 ] || exit 1
}

# WORK/initrd.gz from the folder ROOT.
guest_initramfs() {
  local root=$1 work=$2
  (cd "$root" && find . | cpio -o -H newc --quiet) | gzip -1 >"$work/initrd.gz"
}

# Boots KERNEL_FOLDER/vmlinuz with WORK/initrd.gz under software emulation, for at most SECONDS;
# further arguments go to qemu. The serial console is the guest's output, printed as it comes
# and kept in WORK/console.log, without the firmware's terminal control sequences.
guest_boot() {
  local seconds=$1 kernel_folder=$2 work=$3
  shift 3
  timeout "$seconds" qemu-system-x86_64 -accel tcg -nodefaults -no-user-config -nographic \
    -serial stdio -no-reboot -kernel "$kernel_folder/vmlinuz" -initrd "$work/initrd.gz" "$@" \
    -append "console=ttyS0 panic=-1 quiet loglevel=3" </dev/null |
    sed -u -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1bc//g' | tee "$work/console.log" || true
}

# Prints pass, fail or none: what the guest's result line (PATTERN: pass, PATTERN: fail) in
# WORK/console.log says, none when the guest stopped before it.
guest_result() {
  local work=$1 pattern=$2
  if grep -q "$pattern: pass" "$work/console.log"; then
    echo pass
  elif grep -q "$pattern: fail" "$work/console.log"; then
    echo fail
  else
    echo none
  fi
}
