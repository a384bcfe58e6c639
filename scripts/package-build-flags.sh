#!/usr/bin/env bash
# Prints, one to a line, the cache settings that give a CMake tree the compiler and linker flags of
# the Debian package build: dpkg-buildflags with the hardening that debian/rules asks for, and
# CPPFLAGS within the C and C++ flags, as debhelper hands them to CMake (which reads no CPPFLAGS).
# A tree configured with them is one that scripts/build-deb.sh packages as it is:
#   mapfile -t flags < <(scripts/package-build-flags.sh); cmake --preset test "${flags[@]}"
# The flags name the source folder (-ffile-prefix-map), so this runs from there.
set -euo pipefail
cd "$(dirname "$0")/.."

DEB_BUILD_MAINT_OPTIONS=$(sed -n 's/^export DEB_BUILD_MAINT_OPTIONS = //p' debian/rules)
if [ -z "$DEB_BUILD_MAINT_OPTIONS" ]; then
  echo "package-build-flags.sh: debian/rules sets no DEB_BUILD_MAINT_OPTIONS on a line of its own" >&2
  exit 1
fi
export DEB_BUILD_MAINT_OPTIONS
cppflags=$(dpkg-buildflags --get CPPFLAGS)
echo "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CFLAGS) $cppflags"
echo "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags=$(dpkg-buildflags --get LDFLAGS)
for kind in EXE SHARED MODULE; do
  echo "-DCMAKE_${kind}_LINKER_FLAGS=$ldflags"
done
