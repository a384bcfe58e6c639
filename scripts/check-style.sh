#!/usr/bin/env bash
# Checks the tree's names with clang-tidy's naming check (.clang-tidy) and its layout with
# clang-format (.clang-format), as the tests naming_check_* and format_check do, on a tree of its
# own compiled one unit per source. Slow: run it by hand before sending a change.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset style >/dev/null
cmake --build build/style -j "$(nproc)" >/dev/null

cmake -DROOT="$PWD" -DBUILD="$PWD/build/style" -DCLANG_TIDY="$(command -v clang-tidy)" \
      -P cmake/check_naming.cmake
cmake -DROOT="$PWD" -DCLANG_FORMAT="$(command -v clang-format)" -P cmake/check_format.cmake
echo "Names and layout follow the tree's convention."
