#!/usr/bin/env bash
# The window as a 64-bit Windows program, tested under 64-bit Wine:
#   1. Qt for MinGW from Debian's source, built into the cache once (scripts/build-qt-mingw.sh);
#   2. the window, its tests, msrctl.exe and wedgeport.dll cross-built in
#      build/windows-window;
#   3. every test of the window (ctest -L window) on Qt's offscreen platform;
#   4. the real window on the windows platform on Xvfb, on the simulated reader
#      (scripts/windows-window-check.sh);
#   5. the installers (packaging/windows/hid_msr_selvor.nsi, the setup program, and
#      packaging/windows/hid_msr_selvor.wxs, the MSI), signed with a certificate made for the
#      test: silent install, the installed msrctl and window, the setup program beside a running
#      window, the MSI's upgrade to the next version, silent uninstall that leaves nothing
#      (scripts/windows-installer-check.sh).
# The installer ships the 32-bit wedgeport.dll of build/windows (scripts/test-windows.sh makes
# it); WEDGEPORT32_DIR names another folder. The screenshots are kept in
# build/windows-window/screenshots. Exit status 77 (skipped) where no 64-bit Wine can run.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

export WINEDEBUG=-all
# No prompts to install Mono or Gecko: nothing here needs them. Wine's menu builder stays off, so
# that no installed Start menu entry lands in this machine's menus.
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
wine64_loader=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
build=build/windows-window
wedgeport32=${WEDGEPORT32_DIR:-build/windows/bin}

fail() {
  echo "test-windows-window.sh: $*" >&2
  exit 1
}

# As scripts/test-windows.sh: without the tools or a 64-bit Wine the tests are skipped (77).
skip() {
  echo "SKIPPED: the window's tests under Wine: $*" >&2
  exit 77
}
scripts/install-deps.sh windows || skip "the MinGW-w64 compilers, Wine and nsis could not be installed"
"$wine64_loader" --version >/dev/null 2>&1 || skip "64-bit Wine ($wine64_loader) cannot start here"

qt=$(scripts/build-qt-mingw.sh) || fail "no Qt for MinGW, so the window cannot be built (see above)"
echo "Qt for Windows: $qt"

# A 64-bit build of its own (scripts/test-windows.sh's build/windows64 has no Qt); of it only
# what the window's tests and the installer need is built. The core's tests run in the 32-bit
# build (scripts/test-windows.sh).
MSR_QT_MINGW=$qt cmake --preset windows-window -DMSR_WEDGEPORT32_DIR="$repo/$wedgeport32" >/dev/null
cmake --build "$build" -j "$(nproc)" --target hid_msr_selvor window_test_programs msrctl wedgeport \
  windows_file_checks

# A prefix of its own: the install test must find it as a fresh Windows would be.
export WINEPREFIX="$repo/build/wine-prefix-window" WINEARCH=win64 WINELOADER="$wine64_loader"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$wine64_loader" wineboot -i >/dev/null 2>&1 || fail "wineboot could not create $WINEPREFIX"
fi
"$server" -w
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# Qt's offscreen platform on Windows reads fonts from one folder, not from the system: the
# test programs get one with this machine's fonts (the captions' Chinese font among them).
fonts="$repo/$build/fonts"
rm -rf "$fonts" && mkdir -p "$fonts"
find /usr/share/fonts/truetype -name '*.tt[fc]' -exec ln -s {} "$fonts/" \;
# Wine passes no QT_* variable from Linux to a program; they are set in the prefix's registry:
# the test programs run on the offscreen platform (the real window is given "-platform
# windows") with those fonts, and Qt's messages go to standard error.
for setting in QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1 \
               "QT_QPA_FONTDIR=$(windows_path "$fonts")"; do
  "$wine64_loader" reg add 'HKCU\Environment' /v "${setting%%=*}" /d "${setting#*=}" /f >/dev/null 2>&1 ||
    fail "cannot set ${setting%%=*} in the registry of $WINEPREFIX"
done
# The server that "reg" started must have quit before a persistent one can start.
"$server" -w
"$server" -p
# shellcheck disable=SC2064  # the server of this prefix, fixed now
trap "'$server' -k 2>/dev/null || true" EXIT

# The test programs find Qt's DLLs (and through them the plugins) in the cache.
WINEPATH=$(windows_path "$qt/bin")
export WINEPATH
ctest --test-dir "$build" -L 'window|windows_files' --output-on-failure --timeout 600 --repeat until-pass:2 \
  -j "$(nproc)"

# The real window and the installed one need a display: Qt's windows platform without one
# loops. The Wine server is restarted so that its desktop opens on this display.
"$server" -k 2>/dev/null || true
"$server" -w
display_file=$(mktemp)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$display_file" 2>/dev/null &
xvfb=$!
trap "'$server' -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -f '$display_file'" EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb did not start"
DISPLAY=:$(head -n 1 "$display_file")
export DISPLAY
"$server" -p

shots="$build/screenshots"
mkdir -p "$shots"
scripts/windows-window-check.sh "$build/bin/hid_msr_selvor.exe" "$shots"

# A code-signing certificate made for this run signs what the installers ship and themselves, as
# a release's certificate would (README, "Signing a release").
signing=$(mktemp -d)
trap "'$server' -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf '$display_file' '$signing'" EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=hid-msr-selvor test signing" \
  -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature \
  -keyout "$signing/key.pem" -out "$signing/certificate.pem" 2>/dev/null ||
  fail "openssl could not make the test certificate"
openssl rand -hex 16 >"$signing/password"
openssl pkcs12 -export -inkey "$signing/key.pem" -in "$signing/certificate.pem" \
  -passout "file:$signing/password" -out "$signing/signing.pfx" || fail "openssl could not write the PFX"
MSR_SIGN_PFX="$signing/signing.pfx" MSR_SIGN_PASSWORD_FILE="$signing/password" \
  cmake --build "$build" --target windows_installer windows_msi windows_msi_next
installer=$(ls "$build"/hid_msr_selvor-*-setup.exe)
msi=$(ls "$build"/hid_msr_selvor-*.msi)
next_msi=$(ls "$build"/upgrade-test/hid_msr_selvor-*.msi)
files="$build/packaging/windows/installed-files.txt"
unset WINEPATH
export MSR_VERIFY_CA="$signing/certificate.pem"
scripts/windows-installer-check.sh setup "$files" "$installer"
scripts/windows-installer-check.sh msi "$files" "$msi" "$next_msi"
