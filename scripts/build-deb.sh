#!/usr/bin/env bash
# Builds the Debian package hid-msr-selvor_<version>_<arch>.deb into build/deb/ (Release, /usr
# prefix). Install it with: sudo apt-get install ./build/deb/hid-msr-selvor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DMSR_BUILD_TESTS=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build/deb -j "$(nproc)"
rm -f build/deb/*.deb
(cd build/deb && cpack -G DEB)
ls build/deb/*.deb
