#!/usr/bin/env bash
# Checks the tree's names with clang-tidy's naming check (.clang-tidy) and its layout with
# clang-format (.clang-format). Slow: run it by hand before sending a change.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset style >/dev/null
cmake --build build/style -j "$(nproc)" >/dev/null

# The fuzz programs and benchmarks are built only on request (their names follow libFuzzer's and
# Google Benchmark's entry points), so the style build has no compile commands for them.
mapfile -t sources < <(git ls-files '*.cpp' | grep -Ev '^(cmake|fuzz|bench)/')
clang-tidy -p build/style --quiet --warnings-as-errors='*' "${sources[@]}"
mapfile -t all < <(git ls-files '*.cpp' '*.h' '*.c' | grep -v '^cmake/')
clang-format --dry-run --Werror "${all[@]}"
echo "Names and layout follow the tree's convention."
