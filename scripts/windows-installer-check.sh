#!/usr/bin/env bash
# Installs the Windows installer silently into the Wine prefix $WINEPREFIX (64-bit), checks what
# it put where, runs the installed msrctl and window on the simulated reader (the window on the
# X display $DISPLAY), uninstalls silently and checks that nothing is left.
#   scripts/windows-installer-check.sh hid_msr_selvor-<version>-setup.exe
set -euo pipefail
installer=$1
loader=${WINELOADER:-/usr/lib/wine/wine64}
wine_run="$(cd "$(dirname "$0")" && pwd)/wine/wine_run.sh"
caption="MagStripe Card Reader Configuration Utility"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\hid_msr_selvor'
settings_key='HKCU\Software\hid_msr_selvor'
folder="$WINEPREFIX/drive_c/Program Files/hid_msr_selvor"
windows_folder='C:\Program Files\hid_msr_selvor'
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$caption.lnk"

fail() {
  echo "windows-installer-check.sh: $*" >&2
  exit 1
}
registry_has() { "$loader" reg query "$1" >/dev/null 2>&1; }

[ ! -e "$folder" ] || fail "$folder exists before the installation"
"$loader" "$installer" /S || fail "the silent installation ended with status $?"

for file in hid_msr_selvor.exe msrctl.exe germany.key README.txt uninstall.exe Qt6Core.dll \
            Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
            wedgeport/wedgeport.h wedgeport/x64/wedgeport.dll wedgeport/x86/wedgeport.dll; do
  [ -f "$folder/$file" ] || fail "the installation has no $file"
done
ls "$folder/licenses/Qt/"*.txt >/dev/null 2>&1 || fail "the installation has no Qt licence texts"
file "$folder/wedgeport/x86/wedgeport.dll" | grep -q "PE32 executable" ||
  fail "wedgeport/x86/wedgeport.dll is not a 32-bit DLL"
file "$folder/wedgeport/x64/wedgeport.dll" | grep -q "PE32+ executable" ||
  fail "wedgeport/x64/wedgeport.dll is not a 64-bit DLL"
[ -f "$shortcut" ] || fail "no Start menu entry \"$caption\""
"$loader" reg query "$uninstall_key" /v DisplayName 2>/dev/null | grep -qF "$caption" ||
  fail "the programs list has no \"$caption\""
echo "Installed into $windows_folder, with its Start menu entry and its uninstaller listed"

# The installed programs, with nothing but what the installer put beside them.
devices=$(MSR_SIMULATED_READER=1 "$wine_run" "$loader" "$windows_folder\\msrctl.exe" devices) ||
  fail "the installed msrctl devices ended with status $?: $devices"
echo "$devices" | grep -q . || fail "the installed msrctl devices printed nothing"
echo "Installed msrctl devices: $devices"
"$wine_run" "$loader" "$windows_folder\\hid_msr_selvor.exe" -platform windows --simulated-reader \
  --exit-when-connected || fail "the installed window did not find the simulated reader (status $?)"
echo "The installed window starts and finds the simulated reader"

"$loader" "$windows_folder\\uninstall.exe" /S || fail "the silent uninstallation ended with status $?"
# The uninstaller runs on from a copy in the temporary folder: wait for it to finish its work.
for _ in $(seq 120); do
  [ -e "$folder" ] || break
  sleep 0.5
done
[ ! -e "$folder" ] || fail "the uninstallation left $folder: $(cd "$folder" && find . -type f)"
[ ! -e "$shortcut" ] || fail "the uninstallation left the Start menu entry"
! registry_has "$uninstall_key" || fail "the uninstallation left $uninstall_key"
! registry_has "$settings_key" || fail "the uninstallation left $settings_key"
echo "Uninstalled: no folder, no Start menu entry, no registry key left"
