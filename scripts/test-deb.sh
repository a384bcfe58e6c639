#!/usr/bin/env bash
# Builds the Debian package and checks it: the files it installs, lintian's verdict (errors fail,
# warnings are listed) and that the installed msrctl runs. The build folder is passed on to
# scripts/build-deb.sh (build/deb unless named).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/deb}
scripts/build-deb.sh "$build"
deb=$(ls "$build"/hid-msr-selvor_*.deb | head -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

missing=0
for path in usr/bin/hid_msr_selvor usr/bin/msrctl usr/share/hid_msr_selvor/germany.key \
            usr/lib/udev/rules.d/70-hid-msr-selvor.rules \
            usr/share/applications/hid_msr_selvor.desktop \
            usr/share/icons/hicolor/scalable/apps/hid_msr_selvor.svg \
            usr/include/wedgeport.h usr/share/doc/hid-msr-selvor/copyright \
            usr/share/ansible/collections/ansible_collections/msr/reader/galaxy.yml \
            usr/share/ansible/collections/ansible_collections/msr/reader/plugins/modules/settings.py; do
  if [ ! -e "$root/$path" ]; then
    echo "The package lacks /$path"
    missing=1
  fi
done
if [ -z "$(find "$root/usr/lib" -name 'libwedgeport.so*' -print -quit)" ]; then
  echo "The package lacks libwedgeport.so"
  missing=1
fi
[ "$missing" -eq 0 ]

depends=$(dpkg-deb -f "$deb" Depends)
echo "Package depends on: $depends"
# The binaries cannot name these: a font with the captions' Chinese glyphs (either will do) and
# the plugin that draws the window's icon.
for wanted in 'fonts-wqy-microhei | fonts-noto-cjk' 'libqt6svg6'; do
  case ", $depends," in
    *", $wanted,"*) ;;
    *) echo "The package does not depend on: $wanted"; exit 1 ;;
  esac
done
version=$("$root/usr/bin/msrctl" --version)
echo "Installed msrctl says: $version"
case "$version" in
  *1.0.3*) ;;
  *) echo "msrctl --version does not print the version 1.0.3"; exit 1 ;;
esac

# The packaged collection is where Debian's Ansible looks for collections, and its module's
# documentation reads.
if command -v ansible-doc > /dev/null; then
  ANSIBLE_HOME="$root/ansible-home" \
    ANSIBLE_COLLECTIONS_PATH="$root/usr/share/ansible/collections" \
    ansible-doc msr.reader.settings > /dev/null
  echo "ansible-doc reads the packaged module msr.reader.settings."
fi

# lintian runs as a normal user when it can; its errors fail the check, its warnings are listed.
lintian_output=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
printf '%s\n' "$lintian_output"
if printf '%s\n' "$lintian_output" | grep -q '^E:'; then
  echo "lintian reports errors for $deb"
  exit 1
fi
echo "The package $deb passed its checks."
