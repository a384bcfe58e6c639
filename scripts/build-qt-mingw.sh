#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's qt6-base source package, the same version
# as the host's Qt tools, which the cross build runs (moc, rcc, uic). Installs it into a cache
# folder outside the clone, named by the Qt version and a hash of our patches and configure
# options, and reuses it when it is complete there. Prints the Qt folder on standard output;
# progress and errors go to standard error, the build's own output to build.log beside it.
#   scripts/build-qt-mingw.sh            builds when missing, prints the folder
#   scripts/build-qt-mingw.sh --check    prints the folder if it is built, else exits with 1
# The cache: $MSR_CACHE_DIR, else ~/.cache/hid-msr-selvor. Jobs: $MSR_QT_JOBS (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

fail() {
  echo "build-qt-mingw.sh: $*" >&2
  exit 1
}

host_qt_package=qt6-base-dev
source_version=$(dpkg-query -W -f='${source:Version}' "$host_qt_package" 2>/dev/null) ||
  fail "the host's Qt tools ($host_qt_package) are not installed: run scripts/install-deps.sh"
qt_version=$(dpkg-query -W -f='${source:Upstream-Version}' "$host_qt_package")
qt_version=${qt_version%%+*}

patches=("$repo"/scripts/qt-mingw-patches/*.patch)
triplet=x86_64-w64-mingw32
# Core, Gui, Widgets and Test as DLLs with the windows, offscreen and minimal platform plugins.
# The compiler's runtime (libgcc, libstdc++, winpthread) is linked into each DLL and plugin, as
# into our programs, so no compiler DLL ships.
# Direct2D stays on (DirectWrite needs it); only its 1.1 platform plugin is left out. Without
# OpenGL its run-time choice (dynamicgl) goes too: the windows platform plugin cannot compile it.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_SYSTEM_NAME=Windows
  -DCMAKE_SYSTEM_PROCESSOR=AMD64
  -DCMAKE_C_COMPILER=$triplet-gcc-posix
  -DCMAKE_CXX_COMPILER=$triplet-g++-posix
  -DCMAKE_RC_COMPILER=$triplet-windres
  -DCMAKE_FIND_ROOT_PATH=/usr/$triplet
  -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DCMAKE_SHARED_LINKER_FLAGS=-static
  -DCMAKE_MODULE_LINKER_FLAGS=-static
  -DCMAKE_EXE_LINKER_FLAGS=-static
  -DFEATURE_pkg_config=OFF
  -DFEATURE_network=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_opengl=OFF
  -DFEATURE_dynamicgl=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_direct2d1_1=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_pcre2=OFF
)

key=$( { echo "$source_version"; cat "${patches[@]}"; printf '%s\n' "${options[@]}"; } |
  sha256sum | cut -c1-12)
cache=${MSR_CACHE_DIR:-$HOME/.cache/hid-msr-selvor}
name=qt-$qt_version-mingw64-$key
prefix=$cache/$name
work=$cache/$name.work
log=$cache/$name.build.log

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
[ "${1:-}" = --check ] && exit 1

mkdir -p "$cache" || fail "cannot create the cache folder $cache"
# A second run waits for the first rather than building the same Qt beside it.
exec 9>"$cache/$name.lock"
if ! flock -n 9; then
  echo "Another run is building $prefix: waiting for it" >&2
  flock 9
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
  fi
fi

step() {
  echo "Qt for Windows: $1" >&2
  echo "=== $1" >>"$log"
}
# Runs one step of the build with its output in the log; on failure names the step and shows
# the end of the log.
run() {
  local what=$1; shift
  if ! "$@" >>"$log" 2>&1; then
    echo "build-qt-mingw.sh: $what failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    fail "$what failed (full output in $log)"
  fi
}

for tool in apt-get dpkg-source patch cmake ninja "$triplet-g++-posix" /usr/lib/qt6/libexec/moc; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing: run scripts/install-deps.sh and scripts/install-deps.sh windows"
done

: >"$log"
started=$(date +%s)
echo "Building Qt $qt_version for 64-bit Windows into $prefix (once; about 25 minutes of two" \
     "cores, output in $log)" >&2

# The source comes through apt from a private configuration with deb-src lines; the machine's
# own sources stay as they are.
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" \
         "$apt_dir/preferences.d"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
SOURCES
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::Etc::Preferences=$apt_dir/preferences"
  -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
)
source_dir=$work/qtbase
if [ ! -f "$source_dir/.patched" ]; then
  step "fetching the source of qt6-base $source_version with apt"
  run "apt-get update (the deb-src lists of Debian's archive)" apt-get "${apt_options[@]}" update
  rm -rf "$source_dir" "$work"/qt6-base_*
  (cd "$work" && run "apt-get source qt6-base=$source_version" \
    apt-get "${apt_options[@]}" source --download-only "qt6-base=$source_version")
  step "unpacking the source"
  run "dpkg-source -x (unpacking qt6-base)" dpkg-source -x "$work/qt6-base_$source_version.dsc" "$source_dir"
  rm -f "$work"/qt6-base_*
  for patch_file in "${patches[@]}"; do
    step "applying $(basename "$patch_file")"
    run "patch $(basename "$patch_file")" patch -d "$source_dir" -p1 -i "$patch_file"
  done
  touch "$source_dir/.patched"
fi

step "configuring"
run "configuring Qt (cmake)" cmake -S "$source_dir" -B "$work/build" -G Ninja \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}"
step "compiling (see $log)"
run "compiling Qt (ninja)" cmake --build "$work/build" -j "${MSR_QT_JOBS:-2}"
step "installing into $prefix"
rm -rf "$prefix"
run "installing Qt (cmake --install)" cmake --install "$work/build"
# The licence texts of Qt and its bundled libraries, shipped with the DLLs.
mkdir -p "$prefix/licenses" && cp "$source_dir"/LICENSES/*.txt "$prefix/licenses/"
[ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ] ||
  fail "the installed Qt has no lib/cmake/Qt6/qt.toolchain.cmake (see $log)"
touch "$prefix/.complete"
rm -rf "$work"
echo "Qt for Windows built in $(( ($(date +%s) - started) / 60 )) minutes: $prefix" >&2
echo "$prefix"
