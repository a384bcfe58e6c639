#!/usr/bin/env bash
# Installs a Windows installer silently into the Wine prefix $WINEPREFIX (64-bit), checks what it
# put where and what the programs list shows, runs the installed msrctl and window on the
# simulated reader (the window on the X display $DISPLAY), uninstalls silently and checks that
# nothing is left:
#   scripts/windows-installer-check.sh setup FILE_LIST hid_msr_selvor-<version>-setup.exe
#   scripts/windows-installer-check.sh msi FILE_LIST hid_msr_selvor-<version>.msi NEXT.msi
# FILE_LIST lists every file the installation holds (installed-files.txt of the build). The setup
# program is also asked to replace and remove a running window (it must refuse) and must leave
# the user's settings; the MSI is also upgraded by NEXT.msi, the next version, which must leave
# one entry in the programs list. With MSR_VERIFY_CA (a CA certificate), every installed program
# and DLL, the uninstaller and the installers must carry a valid signature from it.
set -euo pipefail
kind=$1
file_list=$(realpath "$2")
installer=$3
loader=${WINELOADER:-/usr/lib/wine/wine64}
wine_run="$(cd "$(dirname "$0")" && pwd)/wine/wine_run.sh"
caption="MagStripe Card Reader Configuration Utility"
uninstall_keys='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
settings_key='HKCU\Software\hid_msr_selvor'
folder="$WINEPREFIX/drive_c/Program Files/hid_msr_selvor"
windows_folder='C:\Program Files\hid_msr_selvor'
shortcut_name="Microsoft/Windows/Start Menu/Programs/$caption.lnk"
common_shortcut="$WINEPREFIX/drive_c/ProgramData/$shortcut_name"

fail() {
  echo "windows-installer-check.sh: $*" >&2
  exit 1
}
registry_has() { "$loader" reg query "$1" >/dev/null 2>&1; }
# The data of VALUE under KEY, or nothing.
registry_value() {
  "$loader" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]*/, ""); print }'
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Every file of the list, and nothing else but what the installer adds itself (EXTRA).
check_installed_files() {
  local extra=$1 file
  while IFS= read -r file; do
    [ -f "$folder/$file" ] || fail "the installation has no $file"
  done <"$file_list"
  local unexpected
  unexpected=$(cd "$folder" && find . -type f | sed 's|^\./||' | sort |
    comm -23 - <( (cat "$file_list"; [ -z "$extra" ] || echo "$extra") | sort))
  [ -z "$unexpected" ] || fail "the installation holds files no list names: $unexpected"
  file "$folder/wedgeport/x86/wedgeport.dll" | grep -q "PE32 executable" ||
    fail "wedgeport/x86/wedgeport.dll is not a 32-bit DLL"
  file "$folder/wedgeport/x64/wedgeport.dll" | grep -q "PE32+ executable" ||
    fail "wedgeport/x64/wedgeport.dll is not a 64-bit DLL"
  head -c 200 "$folder/README.txt" | grep -q $'\r$' || fail "README.txt has no CR LF line ends"
  grep -q "MIT License" "$folder/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
  echo "Installed into $windows_folder: the $(wc -l <"$file_list") files of the list"
}

# What the programs list shows of the entry KEY.
check_programs_list_entry() {
  local key=$1 version=$2 size_value=$3 name value
  for name in DisplayName DisplayVersion Publisher Contact HelpLink "$size_value"; do
    value=$(registry_value "$key" "$name")
    [ -n "$value" ] && [ "$value" != 0x0 ] || fail "the programs list entry $key has no $name"
  done
  [ "$(registry_value "$key" DisplayName)" = "$caption" ] ||
    fail "the programs list entry is not named \"$caption\""
  [ "$(registry_value "$key" DisplayVersion)" = "$version" ] ||
    fail "the programs list shows version $(registry_value "$key" DisplayVersion), not $version"
  echo "The programs list shows \"$caption\" $version with its publisher, contact, help link and size"
}

# The entries of the programs list named CAPTION, the name of each one's key a line.
programs_list_entries() {
  local key
  "$loader" reg query "$uninstall_keys" 2>/dev/null | tr -d '\r' | grep -F 'CurrentVersion\Uninstall\' |
    sed 's/.*\\//' | while IFS= read -r key; do
      [ "$(registry_value "$uninstall_keys\\$key" DisplayName)" != "$caption" ] || echo "$key"
    done
}

check_signatures() {
  [ -n "${MSR_VERIFY_CA:-}" ] || return 0
  local file count=0
  for file in "$@"; do
    osslsigncode verify -CAfile "$MSR_VERIFY_CA" -in "$file" >/dev/null 2>&1 ||
      fail "$file carries no valid signature from $MSR_VERIFY_CA"
    count=$((count + 1))
  done
  echo "Signed with the test certificate: $count files"
}
check_installed_signatures() {
  local programs
  mapfile -t programs < <(find "$folder" -type f \( -name '*.exe' -o -name '*.dll' \))
  check_signatures "${programs[@]}"
}

run_installed() {
  local devices
  devices=$(MSR_SIMULATED_READER=1 "$wine_run" "$loader" "$windows_folder\\msrctl.exe" devices) ||
    fail "the installed msrctl devices ended with status $?: $devices"
  echo "$devices" | grep -q . || fail "the installed msrctl devices printed nothing"
  echo "Installed msrctl devices: $devices"
  "$wine_run" "$loader" "$windows_folder\\hid_msr_selvor.exe" -platform windows --simulated-reader \
    --exit-when-connected || fail "the installed window did not find the simulated reader (status $?)"
  echo "The installed window starts and finds the simulated reader"
}

check_nothing_left() {
  [ ! -e "$folder" ] || fail "the uninstallation left $folder: $(cd "$folder" && find . -type f)"
  [ ! -e "$common_shortcut" ] || fail "the uninstallation left the Start menu entry"
  find "$WINEPREFIX/drive_c" -name "$caption.lnk" | grep -q . &&
    fail "the uninstallation left a Start menu entry: $(find "$WINEPREFIX/drive_c" -name "$caption.lnk")"
  [ -z "$(programs_list_entries)" ] || fail "the uninstallation left $(programs_list_entries)"
  ! registry_has 'HKLM\Software\hid_msr_selvor' || fail "the uninstallation left HKLM\\Software\\hid_msr_selvor"
  echo "Uninstalled: no folder, no Start menu entry, no programs list entry left"
}

[ ! -e "$folder" ] || fail "$folder exists before the installation"
[ -z "$(programs_list_entries)" ] || fail "the programs list has \"$caption\" before the installation"

check_setup() {
  local key="$uninstall_keys\\hid_msr_selvor" version
  version=$(basename "$installer" | sed -n 's/^hid_msr_selvor-\(.*\)-setup\.exe$/\1/p')
  check_signatures "$installer"
  "$loader" "$installer" /S || fail "the silent installation ended with status $?"
  check_installed_files uninstall.exe
  [ -f "$common_shortcut" ] || fail "no Start menu entry \"$caption\" for every user"
  check_programs_list_entry "$key" "$version" EstimatedSize
  check_installed_signatures
  run_installed

  # A running window holds its program file: the setup program and the uninstaller, silent,
  # refuse to go on (status 2) and leave the installation as it is.
  "$loader" "$windows_folder\\hid_msr_selvor.exe" -platform windows --simulated-reader \
    >/dev/null 2>&1 &
  local window=$! status=0
  timeout 120 xdotool search --sync --onlyvisible --name "$caption" >/dev/null 2>&1 ||
    { kill "$window" 2>/dev/null; fail "the installed window did not appear"; }
  "$loader" "$installer" /S || status=$?
  [ "$status" = 2 ] || { kill "$window"; fail "the setup program over a running window ended with status $status, not 2"; }
  # The uninstaller runs in place ("_?=", unquoted, hence from a batch file), so that its own
  # status tells.
  local batch
  batch=$(mktemp --suffix=.bat)
  printf '@"%s\\uninstall.exe" /S _?=%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$windows_folder" \
    "$windows_folder" >"$batch"
  status=0
  "$loader" cmd /c "$(windows_path "$batch")" || status=$?
  rm -f "$batch"
  [ "$status" = 2 ] || { kill "$window"; fail "the uninstaller beside a running window ended with status $status, not 2"; }
  check_installed_files uninstall.exe >/dev/null
  kill "$window"
  wait "$window" 2>/dev/null || true
  echo "With the window running, the setup program and the uninstaller stop (status 2) and change nothing"

  # The user's settings (here the window's remembered key code file) outlive the program.
  "$loader" reg add "$settings_key\\hid_msr_selvor\\KeyCode" /v File /d 'C:\keys\office.key' /f \
    >/dev/null 2>&1 || fail "cannot write a setting into $settings_key"
  "$loader" "$windows_folder\\uninstall.exe" /S || fail "the silent uninstallation ended with status $?"
  # The uninstaller runs on from a copy in the temporary folder: wait for it to finish its work.
  for _ in $(seq 120); do
    [ -e "$folder" ] || break
    sleep 0.5
  done
  check_nothing_left
  registry_has "$settings_key" || fail "the uninstallation removed the user's settings ($settings_key)"
  "$loader" reg delete "$settings_key" /f >/dev/null 2>&1
  echo "The user's settings stay after the uninstallation"
}

check_msi() {
  local next=$1 version next_version code next_code
  msi_property() { msiinfo export "$1" Property | tr -d '\r' | awk -v name="$2" '$1 == name { print $2 }'; }
  version=$(msi_property "$installer" ProductVersion)
  next_version=$(msi_property "$next" ProductVersion)
  code=$(msi_property "$installer" ProductCode)
  next_code=$(msi_property "$next" ProductCode)
  [ "$(msi_property "$installer" ALLUSERS)" = 1 ] || fail "the MSI does not install for the whole machine"
  [ "$(msi_property "$installer" UpgradeCode)" = "$(msi_property "$next" UpgradeCode)" ] ||
    fail "the two MSIs have different upgrade codes"
  msiinfo export "$installer" Shortcut | grep -q "^WindowShortcut	ProgramMenuFolder	$caption	" ||
    fail "the MSI has no Start menu entry \"$caption\""
  check_signatures "$installer" "$next"

  "$loader" msiexec /i "$(windows_path "$installer")" /qn || fail "msiexec /i ended with status $?"
  check_installed_files ""
  # Wine puts a machine-wide shortcut into the Start menu of the user who installs.
  find "$WINEPREFIX/drive_c" -path "*/$shortcut_name" | grep -q . || fail "no Start menu entry \"$caption\""
  check_programs_list_entry "$uninstall_keys\\$code" "$version" Size
  [ "$(registry_value "$uninstall_keys\\$code" InstallLocation)" = "$windows_folder\\" ] ||
    fail "the programs list names the installation folder $(registry_value "$uninstall_keys\\$code" InstallLocation)"
  check_installed_signatures
  run_installed

  "$loader" msiexec /i "$(windows_path "$next")" /qn || fail "msiexec /i of $next_version ended with status $?"
  [ "$(programs_list_entries)" = "$next_code" ] ||
    fail "after the upgrade to $next_version the programs list holds: $(programs_list_entries)"
  check_programs_list_entry "$uninstall_keys\\$next_code" "$next_version" Size
  check_installed_files "" >/dev/null
  run_installed >/dev/null
  echo "$next_version over $version: one entry in the programs list, the programs work"

  "$loader" msiexec /x "$(windows_path "$next")" /qn || fail "msiexec /x ended with status $?"
  check_nothing_left
}

case $kind in
  setup) check_setup ;;
  msi) check_msi "$4" ;;
  *) fail "unknown installer kind \"$kind\" (setup or msi)" ;;
esac
