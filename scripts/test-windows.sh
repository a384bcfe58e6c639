#!/usr/bin/env bash
# Cross-builds the core, msrctl.exe, wedgeport.dll and the core tests for 32-bit Windows with
# MinGW-w64 and runs the tests under Wine. Installs what is missing first (i386 architecture,
# wine, wine32:i386, the MinGW compilers). Exit status 77 when Wine or the compilers cannot be
# had: the Windows tests are then skipped, not passed.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build/windows
export WINEPREFIX="$PWD/build/wine-prefix"
export WINEARCH=win32
export WINEDEBUG=-all
# No prompts to install Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="

skip() {
  echo "SKIPPED: Windows tests under Wine: $*" >&2
  exit 77
}

packages=(wine wine32:i386 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
          binutils-mingw-w64-i686 googletest)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || skip "missing ${missing[*]}, and no sudo to install them"
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386 || skip "the i386 architecture cannot be added"
  fi
  "${sudo_cmd[@]}" apt-get update -qq || skip "apt-get update failed"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" || skip "installing ${missing[*]} failed"
fi

# The prefix is made once, on its own, so the first test does not pay for it.
mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || skip "wineboot could not create the Wine prefix"
  wineserver -w
fi
trap 'wineserver -k 2>/dev/null || true' EXIT

cmake -S . -B "$build_dir" -G Ninja --toolchain cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
