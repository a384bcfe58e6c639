#!/usr/bin/env bash
# The Windows builds and their tests under Wine. Cross-builds the core, msrctl.exe, wedgeport.dll
# and the core tests for 32-bit Windows with MinGW-w64 and runs the tests under Wine. Installs
# what is missing first (scripts/install-deps.sh windows).
#
# Where Wine's 32-bit loader cannot start (a kernel without 32-bit support), the 32-bit tests run
# in a qemu guest whose kernel can (scripts/guest/wine32-guest.sh). Where that guest cannot be had
# either, the 32-bit DLL's load tests are reported as skipped and the core tests run as a 64-bit
# build under 64-bit Wine. Exit status 77 (skipped) when no Wine can run at all or the tools
# cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEDEBUG=-all
# No prompts to install Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"

skip() {
  echo "SKIPPED: Windows tests under Wine: $*" >&2
  exit 77
}

scripts/install-deps.sh windows || skip "the MinGW-w64 compilers and Wine could not be installed"

# Makes the Wine prefix in its own step, so the first test does not pay for it.
make_prefix() {
  local loader=$1 server=$2
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$loader" wineboot -i >/dev/null 2>&1 || skip "wineboot could not create $WINEPREFIX"
  fi
  "$server" -w
  # One server for the whole run: one that quits between two tests races the next one's start
  # ("wine client error: recvmsg").
  "$server" -p
  # shellcheck disable=SC2064  # the server of this prefix, fixed now
  trap "'$server' -k 2>/dev/null || true" EXIT
}

# Under Wine a test program now and then fails to start or stalls in the emulator's client/server
# link ("wine client error: recvmsg"): a stalled one is stopped after ten minutes, and a test is
# run once more before it counts as failed. A test that fails twice still fails the run. Each
# GoogleTest program is one test here (see CMakeLists.txt), its output names every case.
wine_ctest=(--output-on-failure --timeout 600 --repeat until-pass:2)

# CMakePresets.json's Windows builds, in the folders of the same names in build/.
configure() {
  cmake --preset "$@"
}

wine64_loader=/usr/lib/wine/wine64
if wine --version >/dev/null 2>&1; then
  export WINEPREFIX="$PWD/build/wine-prefix" WINEARCH=win32
  make_prefix wine wineserver
  configure windows
  cmake --build build/windows -j "$(nproc)"
  ctest --test-dir build/windows "${wine_ctest[@]}" -j "$(nproc)"
elif "$wine64_loader" --version >/dev/null 2>&1; then
  # wine32_or_skip.sh runs the programs under 32-bit Wine in the guest, and reports the 32-bit
  # tests as skipped where they run on this machine.
  configure windows -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine/wine32_or_skip.sh"
  cmake --build build/windows -j "$(nproc)"
  # The checks that need no Wine run here; the rest in the guest.
  host_tests='^(layer_check.*|format_check|wedgeport_dll_exports_and_imports)$'
  ctest --test-dir build/windows --output-on-failure -R "$host_tests"
  echo "Wine cannot run 32-bit programs here (the kernel lacks 32-bit support): the 32-bit" \
       "tests run under 32-bit Wine in a qemu guest."
  status=0
  scripts/guest/wine32-guest.sh build/windows build/wine32-guest "$host_tests" || status=$?
  [ "$status" = 77 ] || exit "$status"

  echo "No guest could run (see above): the 32-bit DLL's load tests are skipped, the core tests" \
       "run as a 64-bit build under 64-bit Wine."
  ctest --test-dir build/windows --output-on-failure -R '^wedgeport_dll_load_test'

  export WINEPREFIX="$PWD/build/wine-prefix64" WINEARCH=win64 WINELOADER="$wine64_loader"
  make_prefix "$wine64_loader" /usr/lib/wine/wineserver64
  configure windows64
  cmake --build build/windows64 -j "$(nproc)"
  ctest --test-dir build/windows64 "${wine_ctest[@]}" -j "$(nproc)"
else
  skip "neither wine nor $wine64_loader can start here"
fi
