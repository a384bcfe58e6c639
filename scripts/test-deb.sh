#!/usr/bin/env bash
# Builds the Debian packages and checks them: the files each installs and the others do not, what
# each depends on (msrctl on no Qt), the manual pages as man renders them, lintian's verdict
# (errors fail, and the tags of a library split the wrong way; warnings are listed) and that the
# packaged msrctl runs. The build folder is passed on to scripts/build-deb.sh (build/deb unless
# named).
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

# The package file of each package, unpacked into a folder of its own.
declare -A deb
for package in msrctl hid-msr-selvor libwedgeport1 libwedgeport-dev; do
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
msrctl usr/lib/udev/rules.d/70-hid-msr-selvor.rules
msrctl usr/share/ansible/collections/ansible_collections/msr/reader/galaxy.yml
msrctl usr/share/ansible/collections/ansible_collections/msr/reader/plugins/modules/settings.py
msrctl usr/share/doc/msrctl/README.md
msrctl usr/share/doc/msrctl/copyright
hid-msr-selvor usr/bin/hid_msr_selvor
hid-msr-selvor usr/share/man/man1/hid_msr_selvor.1.gz
hid-msr-selvor usr/share/applications/hid_msr_selvor.desktop
hid-msr-selvor usr/share/icons/hicolor/scalable/apps/hid_msr_selvor.svg
hid-msr-selvor usr/share/doc/hid-msr-selvor/copyright
libwedgeport1 usr/lib/*/libwedgeport.so.1
libwedgeport1 usr/share/doc/libwedgeport1/copyright
libwedgeport-dev usr/include/wedgeport.h
libwedgeport-dev usr/lib/*/libwedgeport.so
libwedgeport-dev usr/share/doc/libwedgeport-dev/copyright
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

# The project's version is the package's without its Debian revision.
project_version=${version%-*}
installed=$("$root/msrctl/usr/bin/msrctl" --version)
echo "Installed msrctl says: $installed"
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

# The packaged collection is where Debian's Ansible looks for collections, and its module's
# documentation reads.
if command -v ansible-doc > /dev/null; then
  ANSIBLE_HOME="$root/ansible-home" \
    ANSIBLE_COLLECTIONS_PATH="$root/msrctl/usr/share/ansible/collections" \
    ansible-doc msr.reader.settings > /dev/null
  echo "ansible-doc reads the packaged module msr.reader.settings."
fi

# lintian runs as a normal user when it can; its errors fail the check, as do the tags of a
# library package split the wrong way; its warnings are listed.
lintian_output=$(lintian --tag-display-limit 0 "${deb[@]}" 2>&1 || true)
printf '%s\n' "$lintian_output"
if grep -q '^E:' <<< "$lintian_output"; then
  fail "lintian reports errors"
fi
for tag in link-to-shared-library-in-wrong-package package-name-doesnt-match-sonames \
           no-manual-page manpage-has-errors-from-man; do
  if grep -q " $tag" <<< "$lintian_output"; then
    fail "lintian reports $tag"
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "The packages passed their checks: ${deb[*]}"
