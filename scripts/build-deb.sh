#!/usr/bin/env bash
# Builds the Debian packages (Release, /usr prefix) into the build folder, build/deb unless
# another is named: msrctl, hid-msr-selvor (the window), libwedgeport1 and libwedgeport-dev, each
# <name>_<version>_<arch>.deb. Install msrctl alone on a terminal, or the window with it:
#   sudo apt-get install ./build/deb/msrctl_*.deb
#   sudo apt-get install ./build/deb/msrctl_*.deb ./build/deb/hid-msr-selvor_*.deb
# A folder already configured for the /usr prefix is packaged as it is, whatever else it builds
# (the test command packages its own tree, so the package holds the binaries its tests ran).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/deb}
scripts/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset deb -B "$build"
fi
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
if [ "$prefix" != /usr ] || [ "$type" != Release ]; then
  echo "build-deb.sh: $build is configured for prefix \"$prefix\" and build type \"$type\";" \
       "a package needs /usr and Release. Name another folder, or none for build/deb." >&2
  exit 2
fi
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb
