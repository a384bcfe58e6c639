#!/usr/bin/env bash
# Runs inside the guest of scripts/guest/wine32-guest.sh, whose root is the host's file system: makes a
# fresh 32-bit Wine prefix in /tmp and runs the tests of the 32-bit build folder BUILD through
# ctest under 32-bit Wine, except those listed in EXCLUDE (a ctest -E pattern).
#
#   scripts/guest/wine32/tests.sh BUILD EXCLUDE
#
# Exit status: ctest's, or 1 when the prefix cannot be made.
set -u
build=${1:?usage: tests.sh BUILD EXCLUDE}
exclude=${2:?usage: tests.sh BUILD EXCLUDE}

export WINEPREFIX=/tmp/wine-prefix WINEARCH=win32 WINEDEBUG=-all
# No prompts to install Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Console programs need no fonts; reading the host's under emulation would cost minutes.
echo '<fontconfig/>' >/tmp/fonts.conf
export FONTCONFIG_FILE=/tmp/fonts.conf
mkdir -p "$HOME"
if ! wine --version >/dev/null 2>&1; then
  echo "wine32-guest: 32-bit Wine does not start in the guest"
  exit 1
fi

start=$(date +%s)
# Making a prefix can outlast the loader's own wait for it: the server is waited for as well.
wine wineboot -i >/dev/null 2>&1
wineserver -w
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine32-guest: wineboot could not create $WINEPREFIX"
  exit 1
fi
echo "wine32-guest: Wine prefix made in $(($(date +%s) - start)) s"
# One server for the whole run, as on the host (scripts/test-windows.sh).
wineserver -p

ctest --test-dir "$build" -E "$exclude" --output-on-failure --timeout 900 --repeat until-pass:2 \
  -j 2 | tee /tmp/ctest.out
status=${PIPESTATUS[0]}
wineserver -k
# A test that skipped itself here (Wine not starting) did not prove anything: that fails the run.
if grep -q "tests did not run" /tmp/ctest.out; then
  echo "wine32-guest: a test did not run in the guest (see above)"
  exit 1
fi
exit "$status"
