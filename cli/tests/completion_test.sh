#!/usr/bin/env bash
# msrctl's completion scripts, as the build wrote them, run by each shell's own completion against
# the built msrctl, in a folder with settings files, key code files and three simulated readers:
# bash through bash-completion's loader (COMP_WORDS, COMP_CWORD), zsh through compsys in a zsh
# driven on a pseudo-terminal (zpty), fish through "complete -C".
#   completion_test.sh MSRCTL COMPLETION_FOLDER WORK
set -euo pipefail

msrctl=$(realpath "$1")
scripts=$(realpath "$2")
work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
# The shells' folders beside the folder completed in, which holds only what the cases expect.
mkdir -p "$work/programs" "$work/share/bash-completion/completions" "$work/zsh-functions" \
  "$work/fish-completions" "$work/files/bin" "$work/files/sub"
ln -s "$msrctl" "$work/programs/msrctl"
cp "$scripts/msrctl" "$work/share/bash-completion/completions/msrctl"
cp "$scripts/_msrctl" "$work/zsh-functions/_msrctl"
cp "$scripts/msrctl.fish" "$work/fish-completions/msrctl.fish"
PATH="$work/programs:$PATH"
cd "$work/files"
msrctl sim-init drawer 3 > /dev/null
touch office.map other.map germany.key notes.txt a.readback

# bash-completion finds the script where the package installs it, on first use of the command.
# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
XDG_DATA_DIRS="$work/share" BASH_COMPLETION_USER_DIR="$work/none" __load_completion msrctl
if [[ $(complete -p msrctl) != "complete -F _msrctl msrctl" ]]; then
  echo "bash-completion did not load the completion of msrctl: $(complete -p msrctl 2>&1)"
  exit 1
fi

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
msrctl|--simulated-reader|=|drawer|--device|;= serial:SIM-reader01 serial:SIM-reader02 serial:SIM-reader03 sim:reader01 sim:reader02 sim:reader03 usb:1-1 usb:1-2 usb:1-3
msrctl|--simulated-reader|=|drawer|read-back|--device|usb|:|1-;= 1-1 1-2 1-3
msrctl|--simulated-reader|=|drawer|--device|serial|:|SIM-reader02|update|--;has --key-file --all
# Each command's option values and actions' arguments.
msrctl|lcd|backlight|;= off on
msrctl|lcd|backlight|o;= off on
msrctl|lcd|cursor|;=
msrctl|read-back|--out|;= a.readback bin drawer germany.key notes.txt office.map other.map sub
msrctl|export|o.map|--key-file|;= bin drawer germany.key sub
msrctl|keys|--key|;=
msrctl|help|;has devices update lcd sim-init
msrctl|--simulated-reader|=|drawer|update|office.map|--device|sim|:|reader0;= reader01 reader02 reader03
msrctl|--simulated-reader|=|drawer|--device|sim|:|reader01|verify|;= bin drawer office.map other.map sub
CASES

# Every command, as msrctl's help lists them, in the order zsh shows its matches.
every_command=$(msrctl help | awk '/^Subcommands:/ { listed = 1; next } listed && /^  [a-z]/ { print $1 }' |
  LC_ALL=C sort | tr '\n' ' ')
every_command=${every_command% }
[[ $every_command == *" update "* ]] || { echo "msrctl help lists no commands: $every_command"; exit 1; }

# zsh: compsys (compinit) loads _msrctl from its fpath; each Tab's matches are caught by a compadd
# that prints them.
zsh_cases=(
  "msrctl |= $every_command"
  'msrctl lcd backlight |= off on'
  'msrctl update --|has --all --device --json --key-file --simulated-reader'
  'msrctl verify office.map --key-file |= bin drawer germany.key sub'
  'msrctl --simulated-reader=drawer --device |= serial:SIM-reader01 serial:SIM-reader02 serial:SIM-reader03 sim:reader01 sim:reader02 sim:reader03 usb:1-1 usb:1-2 usb:1-3'
  'msrctl --simulated-reader=dr|= drawer'
  'msrctl sim-init |= bin drawer sub'
)
# fish: "complete -C" with the script where the package installs it (a folder on
# fish_complete_path).
fish_cases=(
  'msrctl |has devices update verify lcd sim-init help'
  'msrctl lcd backlight |= off on'
  'msrctl lcd |= backlight clear cursor read-cursor read-text write'
  'msrctl update --|has --all --device --json --key-file --simulated-reader='
  'msrctl verify office.map --key-file |= bin/ drawer/ germany.key sub/'
  'msrctl --simulated-reader=drawer --device |= serial:SIM-reader01 serial:SIM-reader02 serial:SIM-reader03 sim:reader01 sim:reader02 sim:reader03 usb:1-1 usb:1-2 usb:1-3'
  'msrctl --simulated-reader=dr|= --simulated-reader=drawer/'
  'msrctl update |= bin/ drawer/ office.map other.map sub/'
)

judge() {
  local shell=$1 line=$2 got=$3 kind expected ok=1 w
  read -r kind expected <<< "${line#*|}"
  case $kind in
    =) [[ $got == "$expected" ]] || ok=0 ;;
    has) for w in $expected; do [[ " $got " == *" $w "* ]] || ok=0; done ;;
  esac
  if ((ok == 0)); then
    echo "$shell completing \"${line%%|*}\": expected $kind $expected, got: $got"
    failed=1
  fi
}

for line in "${zsh_cases[@]}"; do
  got=$(zsh -f "$here/zsh_complete.zsh" "$work/zsh-functions" "${line%%|*}" | LC_ALL=C sort -u |
    tr '\n' ' ' | sed 's/ $//')
  judge zsh "$line" "$got"
done

for line in "${fish_cases[@]}"; do
  got=$(HOME=$work XDG_CONFIG_HOME=$work/none fish --no-config -c \
    'set fish_complete_path $argv[1] $fish_complete_path; complete -C $argv[2]' \
    "$work/fish-completions" "${line%%|*}" | cut -f1 | LC_ALL=C sort -u | tr '\n' ' ' |
    sed 's/ $//')
  judge fish "$line" "$got"
done
exit "$failed"
