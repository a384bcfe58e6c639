#!/usr/bin/env bash
# Builds the Debian packages with dpkg-buildpackage and debian/, the CMake tree and the packages in
# the build folder (build/deb unless another is named): msrctl, hid-msr-selvor (the window),
# libwedgeport1 and libwedgeport-dev, each <name>_<version>_<arch>.deb, with a -dbgsym package
# beside each that holds a program or library, and the .buildinfo and .changes files. Install
# msrctl alone on a terminal, or the window with it:
#   sudo apt-get install ./build/deb/msrctl_*.deb
#   sudo apt-get install ./build/deb/msrctl_*.deb ./build/deb/hid-msr-selvor_*.deb
# A new folder is configured by debian/rules without the test programs (the nocheck build
# profile). A folder already configured is packaged as it is, whatever else it builds, once it is
# known to be compiled as the package build compiles (the test command's tree, configured with
# scripts/package-build-flags.sh, so the packages hold the binaries its tests ran); the tests are
# left to the caller. Built again, the folder is rebuilt incrementally. What debhelper stages in
# debian/ is cleaned away once the packages are made.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/deb}
scripts/install-deps.sh
build_options=${DEB_BUILD_OPTIONS:-}
build_profiles=${DEB_BUILD_PROFILES:-}
if [ -f "$build/CMakeCache.txt" ]; then
  # debian/rules configures it again with the same settings, which keeps what it has compiled;
  # other flags or another build type would compile it all again, and prefix or flags that
  # differ from the package build's would be packaged.
  cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" | xargs; }
  prefix=$(cached CMAKE_INSTALL_PREFIX)
  type=$(cached CMAKE_BUILD_TYPE)
  if [ "$prefix" != /usr ] || [ "$type" != Release ]; then
    echo "build-deb.sh: $build is configured for prefix \"$prefix\" and build type \"$type\";" \
         "a package needs /usr and Release. Name another folder, or none for build/deb." >&2
    exit 2
  fi
  while IFS= read -r setting; do
    name=${setting%%=*}
    name=${name#-D}
    wanted=$(xargs <<< "${setting#*=}")
    have=$(cached "$name")
    if [ "$have" != "$wanted" ]; then
      echo "build-deb.sh: $build was configured with $name \"$have\", but the package build" \
           "compiles with \"$wanted\". Configure the folder with the flags of" \
           "scripts/package-build-flags.sh (scripts/test.sh does), or name another folder." >&2
      exit 2
    fi
  done < <(scripts/package-build-flags.sh)
  build_options="nocheck $build_options"
else
  build_profiles="nocheck $build_profiles"
  build_options="nocheck $build_options"
fi

# dpkg-buildpackage stages the packages in debian/: one build of this source at a time.
exec 8< debian/rules
flock 8
# The folder's earlier packages go; so does what debhelper left in debian/ from an earlier run
# (dh_clean), but not the CMake tree, which dpkg-buildpackage's own clean would remove.
rm -f "$build"/*.deb "$build"/*.buildinfo "$build"/*.changes
dh_clean
absolute_build=$(realpath -m "$build")
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
mkdir -p "$build"
MSR_BUILD_DIR=$absolute_build MSR_PACKAGE_DIR=$absolute_build \
  DEB_BUILD_OPTIONS="parallel=$(nproc) $build_options" DEB_BUILD_PROFILES="$build_profiles" \
  dpkg-buildpackage -us -uc -b --no-pre-clean \
    --buildinfo-option="-u$absolute_build" --buildinfo-file="$absolute_build/hid-msr-selvor_${version}_$arch.buildinfo" \
    --changes-option="-u$absolute_build" --changes-file="$absolute_build/hid-msr-selvor_${version}_$arch.changes"
# What debhelper staged in debian/ is in the packages now.
dh_clean
ls "$build"/*.deb "$build"/*.changes
