#!/usr/bin/env bash
# The manual pages against the programs: each page renders without a warning from groff, its text
# names every command and option the program's help shows, and none of the parser's own words.
# (The JSON section is written from cli/json_members.cpp, which msrctl_tests holds to the
# documents.)
#   man_page_test.sh MSRCTL MSRCTL_PAGE [WINDOW WINDOW_PAGE]
set -euo pipefail

failed=0

# The page as man shows it, with hyphens as typed; fails on any warning.
rendered() {
  local warnings
  warnings=$(groff -man -Tutf8 -ww -z "$1" 2>&1)
  if [ -n "$warnings" ]; then
    echo "groff warns about $1:" >&2
    printf '%s\n' "$warnings" >&2
    return 1
  fi
  groff -man -Tutf8 -rHY=0 -rLL=300n -P-cbou "$1" | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g'
}

# Every word of `names` must stand in `page`.
expect_names() {
  local what=$1 page=$2 names=$3 name
  for name in $names; do
    if ! grep -qF -e "$name" <<< "$page"; then
      echo "$what lacks $name"
      failed=1
    fi
  done
}

# The option names of a help text: "--device PATH" and "-h,--help" give --device, -h, --help.
option_names() {
  grep -oE '^  +-[-a-zA-Z]+(, ?-[-a-zA-Z]+)*' | tr ',' '\n' | tr -d ' ' | sort -u
}

# The commands a CLI11 help text lists under Subcommands:.
subcommand_names() {
  sed -n '/^Subcommands:/,/^$/p' | grep -oE '^  [a-z][-a-z]*' | tr -d ' '
}

msrctl=$1
page=$(rendered "$2")
expect_names "msrctl(1)" "$page" "$("$msrctl" --help | option_names)"
commands=$("$msrctl" --help | subcommand_names)
if [ -z "$commands" ]; then
  echo "msrctl --help lists no commands"
  failed=1
fi
for command in $commands; do
  expect_names "msrctl(1)" "$page" "msrctl $command"
  help=$("$msrctl" help "$command")
  expect_names "msrctl(1), command $command," "$page" "$(option_names <<< "$help")"
  for action in $(subcommand_names <<< "$help"); do
    expect_names "msrctl(1)" "$page" "msrctl $command $action"
  done
done
# The page names values as the help does, without the parser's words for its checks.
if grep -nE 'REQUIRED|[A-Z]+ in \[|:\{|Value [0-9]+ not in' <<< "$page"; then
  echo "msrctl(1) shows the parser's own text above"
  failed=1
fi
for section in "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "JSON DOCUMENTS"; do
  expect_names "msrctl(1)" "$page" "$section"
done

if [ $# -ge 4 ]; then
  window=$3
  page=$(rendered "$4")
  expect_names "hid_msr_selvor(1)" "$page" \
    "$(QT_QPA_PLATFORM=offscreen "$window" --help | option_names)"
fi
exit "$failed"
