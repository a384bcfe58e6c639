#!/usr/bin/env bash
# Builds the fuzz programs with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each on its seed corpus for FUZZ_SECONDS seconds (30 unless set), two at a time. Fails on
# any crash, leak, sanitizer report or broken property; the input that caused it is left in
# BUILD/artifacts. The build is build/fuzz, or with --build DIR a tree already configured with
# -DMSR_BUILD_FUZZERS=ON (the test command uses its sanitizer tree). Names given on the command
# line run only those programs:
#   FUZZ_SECONDS=600 scripts/test-fuzz.sh settings_file_fuzzer
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
build=build/fuzz
if [ "${1:-}" = --build ]; then
  [ $# -ge 2 ] || { echo "test-fuzz.sh: --build needs a folder" >&2; exit 2; }
  build=$2
  shift 2
  if ! grep -q '^MSR_BUILD_FUZZERS:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "test-fuzz.sh: $build is not a tree configured with -DMSR_BUILD_FUZZERS=ON" >&2
    exit 2
  fi
else
  cmake --preset fuzz >/dev/null
fi
# fuzz/CMakeLists.txt lists its programs in the build tree.
mapfile -t targets <"$build/fuzz/fuzzers.txt"
[ $# -gt 0 ] && targets=("$@")
cmake --build "$build" -j 2 --target "${targets[@]}"

source scripts/sanitizer-options.sh
mkdir -p "$build/artifacts" "$build/logs"

# One program: new inputs go to a scratch corpus, the committed seeds are only read.
run_one() {
  local name=$1 seeds=fuzz/corpus/${1%_fuzzer}
  local work=$build/corpus/${1%_fuzzer}
  mkdir -p "$work"
  if "$build/bin/$name" -max_total_time="$seconds" -detect_leaks=1 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$name-" "$work" "$seeds" >"$build/logs/$name.log" 2>&1; then
    echo "fuzz $name: passed ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' \
      "$build/logs/$name.log" | grep -o '[0-9]*$') runs in ${seconds} s)"
  else
    echo "fuzz $name: FAILED, log $build/logs/$name.log:"
    tail -n 40 "$build/logs/$name.log"
    return 1
  fi
}

failed=0
pids=()
names=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -eq 2 ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
