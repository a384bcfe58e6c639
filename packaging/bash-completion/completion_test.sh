#!/usr/bin/env bash
# msrctl's bash completion run as bash runs it (COMP_WORDS, COMP_CWORD) against the built
# msrctl, in a folder with settings files, key code files and three simulated readers.
#   completion_test.sh MSRCTL COMPLETION_SCRIPT WORK
set -euo pipefail

msrctl=$1
script=$2
work=$3
rm -rf "$work"
mkdir -p "$work/bin" "$work/sub"
ln -s "$msrctl" "$work/bin/msrctl"
PATH="$work/bin:$PATH"
cd "$work"
msrctl sim-init drawer 3 > /dev/null
touch office.map other.map germany.key notes.txt a.readback
# shellcheck source=/dev/null
source "$script"

# The replies for a command line given as bash splits it, the last word being completed.
replies() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _msrctl msrctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

failed=0
# Each case: the words (separated by "|"), then how the replies are judged: "= LIST" exactly
# these, "has LIST" at least these, "lacks LIST" none of these.
while IFS=';' read -r line judgement; do
  [[ -z $line || $line == \#* ]] && continue
  IFS='|' read -r -a words <<< "$line"
  # A line ending in "|" completes an empty word, which read leaves out.
  [[ $line == *'|' ]] && words+=("")
  got=$(replies "${words[@]}")
  read -r kind expected <<< "$judgement"
  ok=1
  case $kind in
    =) [[ $got == "$expected" ]] || ok=0 ;;
    has) for w in $expected; do [[ " $got " == *" $w "* ]] || ok=0; done ;;
    lacks) for w in $expected; do [[ " $got " != *" $w "* ]] || ok=0; done ;;
  esac
  if ((ok == 0)); then
    echo "completing \"${words[*]}\": expected $kind $expected, got: $got"
    failed=1
  fi
done << 'CASES'
# Commands, from msrctl's help.
msrctl|;has devices update verify restore read-back keys lcd save-defaults sim-init help
msrctl|up;= update
msrctl|help|ver;= verify
msrctl|lcd|;has clear cursor write read-cursor read-text backlight
# Options: the global ones and the command's own, not another command's.
msrctl|--;has --device --trace --version --help --simulated-reader
msrctl|update|--;has --key-file --all --json --device --trace
msrctl|update|--;lacks --out --force --upper
msrctl|read-back|--o;= --out
msrctl|--simulated-reader=drawer|keys|--;has --key --upper --lower
# Files by the extension the help names: settings files, key code files, state folders.
msrctl|update|;= bin drawer office.map other.map sub
msrctl|verify|office.map|--key-file|;= bin drawer germany.key sub
msrctl|save-defaults|o;= office.map other.map
msrctl|restore|;has a.readback notes.txt office.map
msrctl|sim-init|;= bin drawer sub
msrctl|--simulated-reader|=|dr;= drawer
# Reader paths from "msrctl devices" on the simulated readers the line names.
msrctl|--simulated-reader|=|drawer|--device|;= sim:reader01 sim:reader02 sim:reader03
msrctl|--simulated-reader|=|drawer|update|office.map|--device|sim|:|reader0;= reader01 reader02 reader03
msrctl|--simulated-reader|=|drawer|--device|sim|:|reader01|verify|;= bin drawer office.map other.map sub
CASES
exit "$failed"
