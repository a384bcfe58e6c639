#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Three builds serve every check:
#   build/test      GCC, Release, /usr prefix, the Debian package build's flags: every ctest test,
#                   the kernel test, and the Debian packages are made from this same tree;
#   build/sanitize  clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzers'
#                   coverage: every ctest test again, and the fuzz programs;
#   build/windows*  the MinGW cross builds, run under Wine (scripts/test-windows.sh and, for the
#                   window and its installer, scripts/test-windows-window.sh).
# Warnings in the project's own code fail every build. Each step prints its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
source scripts/sanitizer-options.sh

jobs=$(nproc)
started=$SECONDS
step_started=$SECONDS
step() {
  echo "== $1: $((SECONDS - step_started)) s ($((SECONDS - started)) s since the start)"
  step_started=$SECONDS
}

scripts/install-deps.sh
# The Windows tools are the largest download; they install while the first build compiles.
mkdir -p build/logs
scripts/install-deps.sh windows >build/logs/install-windows.log 2>&1 &
windows_install=$!
step "packages for the build installed"

# The builds are CMakePresets.json's, named for their folders in build/. Unity builds: each
# library and test program is compiled in a few large units, so the heavy headers (Qt,
# GoogleTest, CLI11) are read a few times per program instead of once per file.
configure() {
  cmake --preset "$@" >/dev/null
}

# The plain tree is compiled as the Debian package build compiles (hardening, debug information
# for the -dbgsym packages), so that the packages are made from it without compiling again.
mapfile -t package_flags < <(scripts/package-build-flags.sh)
configure test "${package_flags[@]}"
cmake --build build/test -j "$jobs"
step "plain build"

# The naming check parses every unit of the plain tree again with clang-tidy, minutes of one
# core. It starts now at the lowest priority, so that it takes the time the later steps leave a
# core idle (Wine and the qemu guests wait a lot); the plain test run at the end runs it again,
# which finds every unit that passed already checked and checks the others.
nice -n 19 ctest --test-dir build/test -R '^naming_check_' >build/logs/naming-check.log 2>&1 &
naming_check=$!
trap 'kill "$naming_check" 2>/dev/null || true' EXIT

scripts/test-deb.sh build/test
step "Debian package checked"

configure sanitize
cmake --build build/sanitize -j "$jobs"
step "sanitizer build"

scripts/test-fuzz.sh --build build/sanitize
step "fuzz programs"

windows_status=0
wait "$windows_install" || windows_status=$?
if [ "$windows_status" -ne 0 ]; then
  echo "Installing the Windows tools failed; scripts/test-windows.sh tries again:"
  tail -n 20 build/logs/install-windows.log
fi
scripts/test-windows.sh || [ $? -eq 77 ]  # 77: no Wine here, the Windows tests were skipped
step "Windows tests"

# The window for Windows against Qt built from Debian's source (once per machine, into a cache
# outside the clone), its tests under Wine, the real window on a virtual display, the installer.
scripts/test-windows-window.sh || [ $? -eq 77 ]
step "Windows window and installer"

# The two test runs last, so that their summaries close the output.
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
step "sanitizer tests"
wait "$naming_check" || true  # its verdict is the plain test run's
ctest --test-dir build/test --output-on-failure -j "$jobs"
step "plain tests"
