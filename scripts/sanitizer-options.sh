# The sanitizers' options wherever the tree's instrumented programs run (the sanitizer tests and
# the fuzz programs): stop at the first report, with its stack, and report leaks except those of
# the system libraries that keep their allocations for the life of the process (lsan.supp).
# Sourced, not run.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
