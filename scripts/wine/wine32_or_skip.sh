#!/bin/sh
# Runs a 32-bit Windows program under Wine, through wine_run.sh. Where Wine's 32-bit loader cannot
# start (no wine32, or a kernel without 32-bit support) it prints SKIPPED and exits 77, which the
# tests run through it report as skipped.
if ! wine --version >/dev/null 2>&1; then
  echo "SKIPPED: Wine cannot run 32-bit programs on this machine"
  exit 77
fi
exec "$(dirname "$0")/wine_run.sh" wine "$@"
