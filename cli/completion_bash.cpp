// msrctl's bash completion: the table as an associative array, then the walk. bash-completion
// loads the file on first use of the command.

#include "cli/completion_engines.h"

namespace cli {

namespace {

// Bash functions see their callers' locals, and _msrctl_complete_word relies on it: `current`, a
// position counted from 1, is read from _msrctl, not passed. It sets the global _msrctl_program,
// which _msrctl_reader_names runs, so a reader lookup must follow the walk. The walk tests for
// attached options first, since they have val| entries too; in the other order the word after a
// bare --simulated-reader would be skipped as its value. For sim:re, bash hands over sim, : and
// re; they are joined to sim:re, and the reply sim:reader01 loses sim: because bash replaces just
// re.
const char* const kBashWalk = R"BASH(
# The readers' device paths and stable names, from "msrctl devices" on the simulated readers the
# command line names.
_msrctl_reader_names() {
  "${_msrctl_program[@]}" devices 2> /dev/null | awk "$_msrctl_awk"
}

# What the option $2 of the command $1 takes, or failure for a flag; the command's own, then
# those of the commands above it and the program's.
_msrctl_value_kind() {
  local at=$1
  while :; do
    if [[ -n ${_msrctl_table["val|$at|$2"]+set} ]]; then
      printf '%s' "${_msrctl_table["val|$at|$2"]}"
      return 0
    fi
    [[ -z $at ]] && return 1
    if [[ $at == *" "* ]]; then at=${at% *}; else at=""; fi
  done
}

# Completes a value of kind $1 ("files map", "readers", ...) for the word $2 into COMPREPLY.
_msrctl_complete_value() {
  local kind=${1%% *} words="" name
  [[ $1 == *" "* ]] && words=${1#* }
  COMPREPLY=()
  case $kind in
    readers)
      while IFS= read -r name; do
        [[ $name == "$2"* ]] && COMPREPLY+=("$name")
      done < <(_msrctl_reader_names)
      ;;
    folders) mapfile -t COMPREPLY < <(compgen -d -- "$2") ;;
    state) mapfile -t COMPREPLY < <(compgen -d -- "$2"; compgen -f -X '!*.state' -- "$2") ;;
    files)
      if [[ -n $words ]]; then
        # Files with the ending the name shows, and folders to walk into.
        mapfile -t COMPREPLY < <(compgen -f -X "!*.$words" -- "$2"; compgen -d -- "$2")
      else
        mapfile -t COMPREPLY < <(compgen -f -- "$2")
      fi
      ;;
    filesfolders) mapfile -t COMPREPLY < <(compgen -f -- "$2") ;;
    commands) mapfile -t COMPREPLY < <(compgen -W "${_msrctl_table["sub|"]}" -- "$2") ;;
    choices) mapfile -t COMPREPLY < <(compgen -W "$words" -- "$2") ;;
  esac
  case $kind in
    folders | state | files | filesfolders) compopt -o filenames 2> /dev/null ;;
  esac
  return 0
}

_msrctl() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local program=${COMP_WORDS[0]}
  # bash splits "--simulated-reader=drawer" and "sim:reader01" at "=" and ":"
  # (COMP_WORDBREAKS); the words are joined again, and the replies lose the part before the break.
  local -a words=()
  local i current=0
  for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do
    if [[ ${COMP_WORDS[i]} == [=:] || ${COMP_WORDS[i - 1]} == [=:] ]] && ((${#words[@]} > 0)) &&
      ((i - 1 > 0)); then
      words[-1]+=${COMP_WORDS[i]}
    else
      words+=("${COMP_WORDS[i]}")
    fi
    ((i == COMP_CWORD)) && current=${#words[@]}
  done
  ((current == 0)) && current=$((${#words[@]} + 1)) && words+=("")
  local word=${words[current - 1]}
  local typed=$cur
  [[ $typed == [=:] ]] && typed=""
  local joined=${word%"$typed"}
  _msrctl_complete_word "$program" "$word" "${words[@]}"
  if [[ -n $joined ]]; then
    for i in "${!COMPREPLY[@]}"; do
      COMPREPLY[i]=${COMPREPLY[i]#"$joined"}
    done
  fi
  return 0
}

# Completes `word`, the word at `current` of the words after the program's name.
_msrctl_complete_word() {
  local program=$1 word=$2
  shift 2
  local -a words=("$@")
  local i w value_kind cmd_path="" positional=0

  # The command and action the words before this one name ("lcd write"), how many arguments
  # they gave it, and msrctl as typed with the options that choose the readers, for "devices".
  _msrctl_program=("$program")
  for ((i = 0; i < current - 1; i++)); do
    w=${words[i]}
    if [[ $w == -* ]]; then
      if [[ " ${_msrctl_table[attached]} " == *" ${w%%=*} "* ]]; then
        _msrctl_program+=("$w")
      elif [[ $w != *=* ]] && _msrctl_value_kind "$cmd_path" "$w" > /dev/null; then
        ((i++))
      fi
    elif ((positional == 0)) && [[ " ${_msrctl_table["sub|$cmd_path"]} " == *" $w "* ]]; then
      cmd_path=${cmd_path:+$cmd_path }$w
    else
      ((positional++))
    fi
  done

  # A value in the option's own word: --simulated-reader=STATE, --out=FILE.
  if [[ $word == --*=* ]] && value_kind=$(_msrctl_value_kind "$cmd_path" "${word%%=*}"); then
    _msrctl_complete_value "$value_kind" "${word#*=}"
    return 0
  fi
  local previous=${words[current - 2]:-}
  if [[ $previous == -* && $previous != *=* && " ${_msrctl_table[attached]} " != *" $previous "* ]] &&
    value_kind=$(_msrctl_value_kind "$cmd_path" "$previous"); then
    _msrctl_complete_value "$value_kind" "$word"
    return 0
  fi

  if [[ $word == -* ]]; then
    local options="" at=$cmd_path
    while :; do
      options+=" ${_msrctl_table["opts|$at"]}"
      [[ -z $at ]] && break
      if [[ $at == *" "* ]]; then at=${at% *}; else at=""; fi
    done
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$word")
    if [[ ${#COMPREPLY[@]} -eq 1 && " ${_msrctl_table[attached]} " == *" ${COMPREPLY[0]} "* ]]; then
      COMPREPLY=("${COMPREPLY[0]}=")
      compopt -o nospace 2> /dev/null
    fi
    return 0
  fi

  if ((positional == 0)) && [[ -n ${_msrctl_table["sub|$cmd_path"]} ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${_msrctl_table["sub|$cmd_path"]}" -- "$word")
    return 0
  fi
  value_kind=${_msrctl_table["arg|$cmd_path|$((positional + 1))"]:-}
  [[ -n $value_kind ]] && _msrctl_complete_value "$value_kind" "$word"
  return 0
}
complete -F _msrctl msrctl
)BASH";

}  // namespace

std::string ShellQuoted(const std::string& text) {
  // The quotes are there even for an empty text, which gives '' and so still counts as one word in
  // a table.
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the text closes them, adds an escaped
      // quote outside and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The header row gives the columns: index returns where PORT and SERIAL start, and each card
// reader's row is cut at those positions, so PORT must stand left of SERIAL and the rows must line
// up with the header. With PORT at 20 and SERIAL at 30, the port is the ten characters from 20,
// less its spaces. The serial ends at the first two spaces in a row, so single spaces inside it
// stay. A - or an empty column prints no name, and without PORT in the header nothing is printed.
const char* const kReaderNamesAwk = R"AWK(
NR == 1 { port = index($0, "PORT"); serial = index($0, "SERIAL"); next }
port > 0 && /card reader/ {
  print $1
  p = substr($0, port, serial - port); gsub(/ /, "", p)
  if (p != "-" && p != "") print "usb:" p
  s = substr($0, serial); sub(/  .*/, "", s)
  if (s != "-" && s != "") print "serial:" s
}
)AWK";

// Puts the table and the awk text before the walk, whose last line registers _msrctl. The -g in
// declare matters because the file may be loaded from inside a function, where a plain declare
// would make a local array that is gone when Tab is pressed.
std::string BashCompletionScript(const CompletionTableMap& table) {
  std::string script =
      "# bash completion for msrctl, written by the build from msrctl's own command table: its "
      "commands,\n# options and their values, reader paths and stable names, files.\n\n"
      "declare -gA _msrctl_table=(\n";
  for (const auto& [key, value] : table) {
    // The key is quoted too, which keeps its | and spaces literal: sub|lcd is written as
    // ['sub|lcd']. The map is sorted, so the same table gives the same text.
    script += "  [" + ShellQuoted(key) + "]=" + ShellQuoted(value) + "\n";
  }
  script += ")\n_msrctl_awk=" + ShellQuoted(kReaderNamesAwk) + "\n";
  return script + kBashWalk;
}

}  // namespace cli
