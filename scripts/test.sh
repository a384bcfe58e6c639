#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in a plain
# build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Before them it builds the Debian package and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_configuration() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@"
  cmake --build "$dir" -j "$(nproc)"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
}

# The package first, so that the test runs' summaries close the output.
scripts/test-deb.sh
scripts/test-windows.sh || [ $? -eq 77 ]  # 77: no Wine here, the Windows tests were skipped
scripts/test-fuzz.sh
run_configuration build/test
run_configuration build/sanitize -DMSR_SANITIZE=ON
