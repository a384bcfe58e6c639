#!/bin/sh
# Runs a Windows program under Wine: wine_run.sh LOADER PROGRAM [ARGUMENTS...]. The system services
# that Wine starts for the program (device and plug-and-play services, on its first HID call)
# inherit its standard output and error and outlive it. Through files rather than the caller's
# pipes they cannot keep the caller waiting for the end of the output after the program ended.
loader=$1
shift
output=$(mktemp) && error=$(mktemp) || exit 1
"$loader" "$@" >"$output" 2>"$error"
status=$?
cat "$output"
cat "$error" >&2
rm -f "$output" "$error"
exit $status
