#!/usr/bin/env bash
# Installs the Debian packages a group of work needs, skipping those already present:
#   scripts/install-deps.sh            the build, the tests on Linux and the window (default)
#   scripts/install-deps.sh windows    the MinGW-w64 cross compilers, Wine (32- and 64-bit), and
#                                      for the window on Windows: what builds Qt from Debian's
#                                      source, the icon and the installer, and what drives the
#                                      window on a virtual display and reads its screen
set -euo pipefail

group=${1:-build}
case $group in
  build)
    packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6svg6 libcli11-dev nlohmann-json3-dev
              libgtest-dev libgmock-dev libudev-dev fonts-wqy-microhei dpkg-dev debhelper lintian gzip groff-base
              man-db appstream desktop-file-utils bash-completion zsh fish clang-format git clang
              libclang-rt-14-dev qemu-system-x86 busybox-static cpio ansible-core
              libxkbcommon-dev libxkbcommon-x11-dev xkb-data libx11-data xvfb x11-xkb-utils
              python3-xlib dbus at-spi2-core python3-pyatspi libxtst-dev)
    ;;
  windows)
    packages=(wine wine32:i386 wine64 googletest
              g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
              g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
              dpkg-dev patch debian-archive-keyring nsis wixl msitools osslsigncode openssl librsvg2-bin imagemagick xvfb xdotool
              tesseract-ocr tesseract-ocr-eng file)
    ;;
  *)
    echo "install-deps.sh: unknown group \"$group\" (build or windows)" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps.sh: missing ${missing[*]}, and no sudo to install them" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
if [ "$group" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
# Another apt run (a second test command, the desktop's updater) holds the lock: wait for it.
apt_wait=(-o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq \
  --no-install-recommends "${missing[@]}"
