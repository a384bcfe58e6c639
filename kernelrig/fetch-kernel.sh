#!/usr/bin/env bash
# Puts a Debian kernel and the three HID modules the guest loads into FOLDER, without installing
# the kernel: the package linux-image-amd64 points to is downloaded with apt-get and unpacked.
# What is already in FOLDER is kept.
#
#   kernelrig/fetch-kernel.sh FOLDER
#
# Afterwards FOLDER holds vmlinuz, hid.ko, uhid.ko and hid-generic.ko. Exit 77 when no kernel can
# be had (no apt, no package lists, no network), 1 on any other failure.
set -euo pipefail

folder=${1:?usage: fetch-kernel.sh FOLDER}
modules=(hid uhid hid-generic)

have_all() {
  [ -s "$folder/vmlinuz" ] || return 1
  for module in "${modules[@]}"; do [ -s "$folder/$module.ko" ] || return 1; done
}
have_all && exit 0

unavailable() {
  echo "fetch-kernel: $*" >&2
  exit 77
}

command -v apt-get >/dev/null && command -v apt-cache >/dev/null && command -v dpkg-deb >/dev/null ||
  unavailable "needs apt-get, apt-cache and dpkg-deb (a Debian system)"
package=$(apt-cache depends linux-image-amd64 2>/dev/null |
          sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*\)$/\1/p' | head -n 1)
[ -n "$package" ] || unavailable "apt knows no linux-image-amd64; run apt-get update first"

mkdir -p "$folder"
download=$(mktemp -d "$folder/download.XXXXXX")
trap 'rm -rf "$download"' EXIT
# apt-get download writes into the current folder.
(cd "$download" && apt-get download -q "$package" >&2) ||
  unavailable "cannot download $package (no network or no package lists?)"
# Only the kernel and the HID modules are unpacked.
mkdir "$download/root"
dpkg-deb --fsys-tarfile "$download"/"$package"_*.deb |
  tar -x -C "$download/root" --wildcards '*/vmlinuz-*' '*/drivers/hid/hid.ko*' \
      '*/drivers/hid/uhid.ko*' '*/drivers/hid/hid-generic.ko*'

vmlinuz=$(find "$download/root" -name 'vmlinuz-*' | head -n 1)
[ -n "$vmlinuz" ] || { echo "fetch-kernel: $package holds no vmlinuz" >&2; exit 1; }
for module in "${modules[@]}"; do
  found=$(find "$download/root" -name "$module.ko*" | head -n 1)
  [ -n "$found" ] || { echo "fetch-kernel: $package holds no $module.ko" >&2; exit 1; }
  case $found in
    *.ko.xz) xz -dc "$found" > "$folder/$module.ko.part" ;;
    *.ko.zst) zstd -qdc "$found" > "$folder/$module.ko.part" ;;
    *) cp "$found" "$folder/$module.ko.part" ;;
  esac
  mv "$folder/$module.ko.part" "$folder/$module.ko"
done
cp "$vmlinuz" "$folder/vmlinuz.part"
mv "$folder/vmlinuz.part" "$folder/vmlinuz"
echo "fetch-kernel: $package in $folder" >&2
