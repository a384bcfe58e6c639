#!/usr/bin/env bash
# Builds the Debian packages (scripts/build-deb.sh, with the build folder named here, build/deb
# unless named) and checks them: the files each holds and the others do not, what each depends on
# (msrctl on no Qt), the -dbgsym packages, libwedgeport1's symbols and triggers, the manual pages
# as man renders them, the window's metadata, lintian --pedantic (clean, but for the tag of a first
# upload that closes no Debian bug); then installs them, builds a program against the installed
# libwedgeport-dev with pkg-config and with CMake and runs it on the simulated reader, and purges
# them, leaving nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/deb}
scripts/build-deb.sh "$build"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

failed=0
fail() {
  echo "$*"
  failed=1
}

packages=(msrctl hid-msr-selvor libwedgeport1 libwedgeport-dev)
# The package file of each package, unpacked into a folder of its own.
declare -A deb
for package in "${packages[@]}" msrctl-dbgsym hid-msr-selvor-dbgsym libwedgeport1-dbgsym; do
  deb[$package]=$(ls "$build/${package}"_*.deb 2> /dev/null | head -n 1)
  if [ -z "${deb[$package]}" ]; then
    echo "No package $package was built in $build"
    exit 1
  fi
  dpkg-deb -x "${deb[$package]}" "$root/$package"
done

# Each package holds its files (a path ending in "*" stands for any file it begins).
while read -r package path; do
  [ -z "$package" ] && continue
  # shellcheck disable=SC2086
  if ! compgen -G "$root/$package/$path" > /dev/null; then
    fail "The package $package lacks /$path"
  fi
done << 'FILES'
msrctl usr/bin/msrctl
msrctl usr/share/man/man1/msrctl.1.gz
msrctl usr/share/bash-completion/completions/msrctl
msrctl usr/share/zsh/vendor-completions/_msrctl
msrctl usr/share/fish/vendor_completions.d/msrctl.fish
msrctl usr/share/hid_msr_selvor/germany.key
msrctl lib/udev/rules.d/70-hid-msr-selvor.rules
msrctl usr/share/ansible/collections/ansible_collections/msr/reader/galaxy.yml
msrctl usr/share/metainfo/invalid.example.msrctl.metainfo.xml
msrctl usr/share/ansible/collections/ansible_collections/msr/reader/plugins/modules/settings.py
msrctl usr/share/doc/msrctl/README.md.gz
msrctl usr/share/doc/msrctl/changelog.Debian.gz
msrctl usr/share/doc/msrctl/copyright
hid-msr-selvor usr/bin/hid_msr_selvor
hid-msr-selvor usr/share/man/man1/hid_msr_selvor.1.gz
hid-msr-selvor usr/share/applications/hid_msr_selvor.desktop
hid-msr-selvor usr/share/icons/hicolor/scalable/apps/hid_msr_selvor.svg
hid-msr-selvor usr/share/metainfo/invalid.example.hid_msr_selvor.metainfo.xml
hid-msr-selvor usr/share/doc/hid-msr-selvor/copyright
libwedgeport1 usr/lib/*/libwedgeport.so.1
libwedgeport1 usr/share/doc/libwedgeport1/copyright
libwedgeport-dev usr/include/wedgeport.h
libwedgeport-dev usr/lib/*/libwedgeport.so
libwedgeport-dev usr/lib/*/pkgconfig/wedgeport.pc
libwedgeport-dev usr/lib/*/cmake/wedgeport/wedgeportConfig.cmake
libwedgeport-dev usr/lib/*/cmake/wedgeport/wedgeportConfigVersion.cmake
libwedgeport-dev usr/share/doc/libwedgeport-dev/copyright
msrctl-dbgsym usr/lib/debug/.build-id/*/*.debug
hid-msr-selvor-dbgsym usr/lib/debug/.build-id/*/*.debug
libwedgeport1-dbgsym usr/lib/debug/.build-id/*/*.debug
FILES

# And no file of another: each path of the packages is in one of them only; the link
# libwedgeport.so is not in the library's package, nor the library in the -dev package.
duplicates=$(cd "$root" && find . -mindepth 2 \( -type f -o -type l \) | cut -d/ -f3- | sort | uniq -d)
[ -z "$duplicates" ] || fail "Files in more than one package: $duplicates"
[ -z "$(find "$root/libwedgeport1" -name libwedgeport.so)" ] ||
  fail "libwedgeport1 holds the link libwedgeport.so"
[ -z "$(find "$root/libwedgeport-dev" -name 'libwedgeport.so.*')" ] ||
  fail "libwedgeport-dev holds the library itself"
soname=$(objdump -p "$root"/libwedgeport1/usr/lib/*/libwedgeport.so.1 | awk '/SONAME/ { print $2 }')
[ "$soname" = libwedgeport.so.1 ] || fail "libwedgeport.so.1 has the SONAME \"$soname\""

# What each depends on: the window on msrctl of its version, a font with the captions' Chinese
# glyphs and the plugin that draws its icon (the binaries cannot name those); msrctl on no Qt
# and no font, so a terminal gets no window system with it.
version=$(dpkg-deb -f "${deb[msrctl]}" Version)
depends_on() {
  local package=$1 wanted=$2 depends
  depends=$(dpkg-deb -f "${deb[$package]}" Depends)
  case ", $depends," in
    *", $wanted,"*) ;;
    *) fail "$package does not depend on: $wanted (it depends on: $depends)" ;;
  esac
}
depends_on hid-msr-selvor "msrctl (= $version)"
depends_on hid-msr-selvor "fonts-wqy-microhei | fonts-noto-cjk"
depends_on hid-msr-selvor "libqt6svg6"
depends_on libwedgeport-dev "libwedgeport1 (= $version)"
depends_on msrctl "libx11-data"
msrctl_depends=$(dpkg-deb -f "${deb[msrctl]}" Depends)
echo "msrctl depends on: $msrctl_depends"
if grep -qiE 'qt|font|libwedgeport' <<< "$msrctl_depends"; then
  fail "msrctl depends on more than it runs with: $msrctl_depends"
fi

# libwedgeport1 carries its symbols file, so a program built against it depends on the version
# that brought the functions it calls, and ldconfig runs from debhelper's trigger, with no
# maintainer scripts of its own.
control=$root/libwedgeport1-control
dpkg-deb -e "${deb[libwedgeport1]}" "$control"
for symbol in KbdOpen KbdClose KbdSendData; do
  grep -q "^ $symbol@Base " "$control/symbols" 2> /dev/null ||
    fail "libwedgeport1's symbols file does not name $symbol"
done
grep -qx 'activate-noawait ldconfig' "$control/triggers" 2> /dev/null ||
  fail "libwedgeport1 does not trigger ldconfig"
for script in preinst postinst prerm postrm; do
  [ ! -e "$control/$script" ] || fail "libwedgeport1 has a $script script"
done

# The project's version is the package's without its Debian revision.
project_version=${version%-*}
installed=$("$root/msrctl/usr/bin/msrctl" --version)
echo "Packaged msrctl says: $installed"
case "$installed" in
  *"$project_version"*) ;;
  *) fail "msrctl --version does not print the version $project_version" ;;
esac

# The manual pages as man shows them, without a warning.
for page in "$root"/msrctl/usr/share/man/man1/msrctl.1.gz \
            "$root"/hid-msr-selvor/usr/share/man/man1/hid_msr_selvor.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man warns about $(basename "$page"): $warnings"
done

# The window's metadata and desktop file as they are packaged; the metadata names the reader by
# the USB ids the udev rule gives access to.
desktop_problems=$(desktop-file-validate "$root"/hid-msr-selvor/usr/share/applications/hid_msr_selvor.desktop)
[ -z "$desktop_problems" ] || fail "desktop-file-validate: $desktop_problems"
# The rule's lines (the reader's hidraw node, its keyboard's event node) name one reader.
rule_ids=$(sed -n 's/.*ATTRS{idVendor}=="\([0-9a-f]*\)", ATTRS{idProduct}=="\([0-9a-f]*\)".*/\1 \2/p' \
             "$root"/msrctl/lib/udev/rules.d/70-hid-msr-selvor.rules | sort -u)
[ -n "$rule_ids" ] || fail "The udev rule names no reader by vendor and product id"
for metainfo in "$root"/hid-msr-selvor/usr/share/metainfo/invalid.example.hid_msr_selvor.metainfo.xml \
                "$root"/msrctl/usr/share/metainfo/invalid.example.msrctl.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo" > /dev/null || fail "appstreamcli rejects $(basename "$metainfo")"
  modalias_ids=$(sed -n 's|.*<modalias>usb:v\([0-9A-F]*\)p\([0-9A-F]*\)d\*</modalias>.*|\1 \2|p' "$metainfo" |
                   tr 'A-F' 'a-f')
  [ "$rule_ids" = "$modalias_ids" ] ||
    fail "The modalias of $(basename "$metainfo") ($modalias_ids) is not the udev rule's reader ($rule_ids)"
done

# The packaged collection is where Debian's Ansible looks for collections, and its module's
# documentation reads.
if command -v ansible-doc > /dev/null; then
  ANSIBLE_HOME="$root/ansible-home" \
    ANSIBLE_COLLECTIONS_PATH="$root/msrctl/usr/share/ansible/collections" \
    ansible-doc msr.reader.settings > /dev/null
  echo "ansible-doc reads the packaged module msr.reader.settings."
fi

# lintian on the upload (the .changes file: every package, the -dbgsym ones too, and the
# .buildinfo), as pedantic as it gets. A first upload closes no Debian bug; any other tag fails.
changes=$(ls "$build"/*.changes)
# Run as root it says so (and checks all the same).
lintian_output=$(lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
                   --suppress-tags initial-upload-closes-no-bugs "$changes" 2>&1 |
                   grep -vx 'running with root privileges is not recommended!' || true)
# lintian reads the words of a program with strings(1), machine code included, where a few bytes
# can spell a word by chance; a misspelt word that is not among the program's texts (its read-only
# data) is such a chance.
chance='^I: ([^ ]+): spelling-error-in-binary ([^ ]+) [^ ]+ \[(.+)\]$'
lintian_kept=
while IFS= read -r line; do
  if [[ $line =~ $chance ]] &&
     ! grep -qw -- "${BASH_REMATCH[2]}" \
         <<< "$(readelf -p .rodata "$root/${BASH_REMATCH[1]}/${BASH_REMATCH[3]}" 2> /dev/null)"; then
    echo "lintian's spelling-error-in-binary \"${BASH_REMATCH[2]}\" in ${BASH_REMATCH[3]} is in machine code, not in a text."
    continue
  fi
  lintian_kept+="$line"$'\n'
done <<< "$lintian_output"
lintian_output=${lintian_kept%$'\n'}
if [ -n "$lintian_output" ]; then
  printf '%s\n' "$lintian_output"
  fail "lintian reports the tags above"
else
  echo "lintian --pedantic reports nothing but initial-upload-closes-no-bugs."
fi

# Installed, as a user installs them. dpkg serves one caller at a time, and packages of the same
# names installed before would be replaced and purged: the test leaves them alone and fails.
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
lock_dir=/run/lock
[ -d "$lock_dir" ] || lock_dir=${TMPDIR:-/tmp}
exec 9>> "$lock_dir/hid-msr-selvor-package-test.lock"
flock 9
# dpkg's state of a package: installed, config-files, ...; not-installed or nothing when dpkg has
# none.
state() { dpkg-query -W -f='${db:Status-Status}' "$1" 2> /dev/null || true; }
for package in "${packages[@]}"; do
  if [ "$(state "$package")" != not-installed ] && [ -n "$(state "$package")" ]; then
    echo "The package $package is installed on this machine; this test installs and purges its own." \
         "Remove it first (apt-get purge ${packages[*]}), or test on another machine."
    exit 1
  fi
done
apt_wait=(-o DPkg::Lock::Timeout=600)
purge() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" purge -y -qq "${packages[@]}" > /dev/null
}
trap 'purge || true; rm -rf "$root"' EXIT
install_files=()
for package in "${packages[@]}"; do
  install_files+=("$(realpath "${deb[$package]}")")
done
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq \
  --no-install-recommends "${install_files[@]}" > /dev/null
echo "Installed: ${packages[*]}"

grep -q 'libwedgeport.so.1 ' <<< "$(ldconfig -p)" || fail "ldconfig does not know the installed libwedgeport.so.1"
MSR_SIMULATED_READER=1 msrctl devices > /dev/null || fail "The installed msrctl does not list the simulated reader"

# A program outside the suite built against the installed library, both ways a build finds it,
# sends a file to the simulated reader (wedgeport/examples/run_example.cmake checks the trace).
reader_id() { sed -n "s/^$1:STRING=//p" "$build/CMakeCache.txt"; }
run_example() {
  cmake -DEXAMPLE="$1" -DWORK_DIR="$root/run-$2" -DVENDOR="$(reader_id READER_VENDOR_ID)" \
        -DPRODUCT="$(reader_id READER_PRODUCT_ID)" -P wedgeport/examples/run_example.cmake ||
    fail "feed_file built with $2 does not feed the simulated reader"
}
# shellcheck disable=SC2046
if cc -o "$root/feed_file_pkg_config" wedgeport/examples/feed_file.c $(pkg-config --cflags --libs wedgeport); then
  run_example "$root/feed_file_pkg_config" pkg-config
else
  fail "feed_file does not build with pkg-config's wedgeport"
fi
if cmake -S wedgeport/examples/installed -B "$root/find-package" -G Ninja > /dev/null &&
   cmake --build "$root/find-package" > /dev/null; then
  run_example "$root/find-package/feed_file" find_package
else
  fail "feed_file does not build with CMake's find_package(wedgeport)"
fi

# Purged, they leave nothing: no file, no library in ldconfig's cache, no package state.
purge
trap 'rm -rf "$root"' EXIT
for package in "${packages[@]}"; do
  if [ "$(state "$package")" != not-installed ] && [ -n "$(state "$package")" ]; then
    fail "$package is in the state \"$(state "$package")\" after the purge"
  fi
  while read -r path; do
    if [ -e "/$path" ] || [ -L "/$path" ]; then
      fail "/$path is left after the purge"
    fi
  done < <(cd "$root/$package" && find . ! -type d | cut -c3-)
  [ ! -e "/usr/share/doc/$package" ] || fail "/usr/share/doc/$package is left after the purge"
done
! grep -q 'libwedgeport.so.1 ' <<< "$(ldconfig -p)" || fail "ldconfig still knows libwedgeport.so.1 after the purge"
flock -u 9

[ "$failed" -eq 0 ] || exit 1
echo "The packages passed their checks: ${deb[*]}"
