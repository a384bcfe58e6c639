#!/usr/bin/env bash
# The quick loop while changing code: builds the plain tree incrementally and runs the tests that
# need neither qemu, Wine nor the fuzzers. Extra arguments go to ctest (for example -R keytext).
# The full check before sending a change is scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
# The same configuration as the test command's plain build, so either one refreshes the other.
if [ ! -f build/test/CMakeCache.txt ]; then
  mapfile -t package_flags < <(scripts/package-build-flags.sh)
  cmake --preset test "${package_flags[@]}" >/dev/null
fi
cmake --build build/test -j "$(nproc)"
ctest --test-dir build/test --output-on-failure -j "$(nproc)" -LE qemu "$@"
