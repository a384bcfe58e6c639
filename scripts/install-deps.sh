#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# skipping those already present.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libcli11-dev libgtest-dev libgmock-dev
          libqt6svg6 fonts-wqy-microhei dpkg-dev lintian gzip clang-format git clang libclang-rt-14-dev
          qemu-system-x86 busybox-static cpio)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
