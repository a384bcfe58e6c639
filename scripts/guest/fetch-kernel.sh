#!/usr/bin/env bash
# Puts a Debian kernel and the modules a guest loads into FOLDER, without installing the kernel:
# the package linux-image-amd64 points to is downloaded with apt-get and unpacked.
# What is already in FOLDER is kept.
#
#   scripts/guest/fetch-kernel.sh FOLDER [MODULE...]
#
# MODULE defaults to the three HID modules (hid uhid hid-generic). Afterwards FOLDER holds
# vmlinuz, MODULE.ko for each module and for every module they need, and load-order: their names,
# one a line, each after the modules it needs (the order insmod takes them in). Exit 77 when no
# kernel can be had (no apt, no package lists, no network), 1 on any other failure.
set -euo pipefail

folder=${1:?usage: fetch-kernel.sh FOLDER [MODULE...]}
shift
modules=("$@")
[ ${#modules[@]} -gt 0 ] || modules=(hid uhid hid-generic)

unavailable() {
  echo "fetch-kernel: $*" >&2
  exit 77
}

# A module's name is spelt with "-" or "_" alike (hid-generic.ko registers as hid_generic).
module_file() {
  local name
  for name in "$1" "${1//_/-}" "${1//-/_}"; do
    [ -s "$folder/$name.ko" ] && { echo "$folder/$name.ko"; return 0; }
  done
  return 1
}

# The modules a module needs, from its "depends=" field.
depends_of() {
  tr '\0' '\n' <"$(module_file "$1")" | sed -n 's/^depends=//p' | head -n 1 | tr ',' ' '
}

# Walks the modules and what they need: load order into `order`, absent ones into `absent`.
walk() {
  local module=$1 key=${1//-/_} dependency
  [ -z "${visited[$key]:-}" ] || return 0
  visited[$key]=1
  if ! module_file "$module" >/dev/null; then
    absent+=("$module")
    return 0
  fi
  for dependency in $(depends_of "$module"); do walk "$dependency"; done
  order+=("$(basename "$(module_file "$module")" .ko)")
}

survey() {
  declare -gA visited=()
  order=() absent=()
  local module
  for module in "${modules[@]}"; do walk "$module"; done
}

download=''
trap '[ -z "$download" ] || rm -rf "$download"' EXIT
# Downloads the package once, on the first thing found missing.
fetch_package() {
  [ -z "$download" ] || return 0
  command -v apt-get >/dev/null && command -v apt-cache >/dev/null && command -v dpkg-deb >/dev/null ||
    unavailable "needs apt-get, apt-cache and dpkg-deb (a Debian system)"
  package=$(apt-cache depends linux-image-amd64 2>/dev/null |
            sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*\)$/\1/p' | head -n 1)
  [ -n "$package" ] || unavailable "apt knows no linux-image-amd64; run apt-get update first"
  mkdir -p "$folder"
  download=$(mktemp -d "$folder/download.XXXXXX")
  # apt-get download writes into the current folder.
  (cd "$download" && apt-get download -q "$package" >&2) ||
    unavailable "cannot download $package (no network or no package lists?)"
  mkdir "$download/root"
  # Unpacked once: each round below then reads the plain archive instead of decompressing it
  # again.
  dpkg-deb --fsys-tarfile "$download"/"$package"_*.deb >"$download/data.tar"
}

# Unpacks only the files matching the patterns; a pattern that matches nothing is found out by
# the caller.
unpack() {
  tar -x -f "$download/data.tar" -C "$download/root" --wildcards "$@" 2>/dev/null || true
}

if [ ! -s "$folder/vmlinuz" ]; then
  fetch_package
  unpack '*/vmlinuz-*'
  vmlinuz=$(find "$download/root" -name 'vmlinuz-*' | head -n 1)
  [ -n "$vmlinuz" ] || { echo "fetch-kernel: $package holds no vmlinuz" >&2; exit 1; }
  cp "$vmlinuz" "$folder/vmlinuz.part"
  mv "$folder/vmlinuz.part" "$folder/vmlinuz"
fi

# Each round unpacks the modules found missing, whose own needs the next round finds.
survey
while [ ${#absent[@]} -gt 0 ]; do
  fetch_package
  patterns=()
  for module in "${absent[@]}"; do
    # Either spelling of the name, compressed or not.
    glob=$(printf '%s' "$module" | sed 's/[-_]/[-_]/g')
    patterns+=("*/kernel/*/$glob.ko*")
  done
  unpack "${patterns[@]}"
  for module in "${absent[@]}"; do
    glob=$(printf '%s' "$module" | sed 's/[-_]/[-_]/g')
    found=$(find "$download/root" -path "*/kernel/*" -name "$glob.ko*" | head -n 1)
    [ -n "$found" ] || { echo "fetch-kernel: $package holds no $module.ko" >&2; exit 1; }
    case $found in
      *.ko.xz) xz -dc "$found" >"$folder/$module.ko.part" ;;
      *.ko.zst) zstd -qdc "$found" >"$folder/$module.ko.part" ;;
      *) cp "$found" "$folder/$module.ko.part" ;;
    esac
    mv "$folder/$module.ko.part" "$folder/$module.ko"
  done
  survey
done
printf '%s\n' "${order[@]}" >"$folder/load-order"
[ -z "$download" ] || echo "fetch-kernel: $package in $folder" >&2
