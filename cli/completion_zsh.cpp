// msrctl's zsh completion, for compsys (compinit): the table as an associative array, then the
// walk, which offers its words through compadd, _describe and _files.

#include "cli/completion_engines.h"

namespace cli {

namespace {

// The completion system sets words and CURRENT, counted from 1 with the program at words[1], so
// the walk starts at 2. _msrctl_program is local to _msrctl, yet _msrctl_value sees it, since
// called functions share their caller's locals. In an --out=FILE word, compset sets the part up to
// = aside, so that just the value is matched and replaced. Help is looked up first under an
// option's key, then a command's: help|lcd|write is missing, help|lcd write is found. Colons in
// those names are escaped because _describe splits name from help at the first bare one.
const char* const kZshWalk = R"ZSH(
# What the option $2 of the command $1 takes, or failure for a flag; the command's own, then
# those of the commands above it and the program's.
_msrctl_value_kind() {
  local at=$1
  while :; do
    if (( ${+_msrctl_table[val|$at|$2]} )); then
      print -r -- "${_msrctl_table[val|$at|$2]}"
      return 0
    fi
    [[ -z $at ]] && return 1
    if [[ $at == *' '* ]]; then at=${at% *}; else at=''; fi
  done
}

# Offers the words of space-separated `list` under `at` ("opts", "sub") with their help.
_msrctl_described() {
  local tag=$1 label=$2 at=$3 list=$4 name
  local -a described
  for name in ${=list}; do
    described+=("${name//:/\\:}:${_msrctl_table[help|$at|$name]:-${_msrctl_table[help|${at:+$at }$name]}}")
  done
  _describe -t $tag $label described
}

# Offers a value of kind $1 ("files map", "readers", ...).
_msrctl_value() {
  local kind=${1%% *} words=''
  [[ $1 == *' '* ]] && words=${1#* }
  local -a names
  case $kind in
    readers)
      names=(${(f)"$(${_msrctl_program[@]} devices 2> /dev/null | awk $_msrctl_awk)"})
      _wanted readers expl reader compadd -a names
      ;;
    folders) _files -/ ;;
    state) _files -g '*.state(-.)' ;;
    files) if [[ -n $words ]]; then _files -g "*.$words(-.)"; else _files; fi ;;
    filesfolders) _files ;;
    commands) _msrctl_described commands command '' "${_msrctl_table[sub|]}" ;;
    choices) names=(${=words}); _wanted values expl value compadd -a names ;;
    *) _message 'a value' ;;
  esac
}

_msrctl() {
  local -a _msrctl_program=($words[1])
  local cmd_path='' w value_kind cur=$words[CURRENT] previous=$words[CURRENT-1]
  local -i i positional=0
  # The command and action the words before this one name ("lcd write"), how many arguments
  # they gave it, and msrctl as typed with the options that choose the readers, for "devices".
  for (( i = 2; i < CURRENT; i++ )); do
    w=$words[i]
    if [[ $w == -* ]]; then
      if [[ " ${_msrctl_table[attached]} " == *" ${w%%=*} "* ]]; then
        _msrctl_program+=($w)
      elif [[ $w != *=* ]] && _msrctl_value_kind "$cmd_path" "$w" > /dev/null; then
        (( i++ ))
      fi
    elif (( positional == 0 )) && [[ " ${_msrctl_table[sub|$cmd_path]} " == *" $w "* ]]; then
      cmd_path=${cmd_path:+$cmd_path }$w
    else
      (( positional++ ))
    fi
  done

  # A value in the option's own word: --simulated-reader=STATE, --out=FILE.
  if [[ $cur == --*=* ]] && value_kind=$(_msrctl_value_kind "$cmd_path" "${cur%%=*}"); then
    compset -P '*='
    _msrctl_value "$value_kind"
    return
  fi
  if [[ $previous == -* && $previous != *=* && " ${_msrctl_table[attached]} " != *" $previous "* ]] &&
    value_kind=$(_msrctl_value_kind "$cmd_path" "$previous"); then
    _msrctl_value "$value_kind"
    return
  fi

  if [[ $cur == -* ]]; then
    local at=$cmd_path name
    local -a described attached
    while :; do
      for name in ${=_msrctl_table[opts|$at]}; do
        if [[ " ${_msrctl_table[attached]} " == *" $name "* ]]; then
          attached+=($name)
        else
          described+=("$name:${_msrctl_table[help|$at|$name]}")
        fi
      done
      [[ -z $at ]] && break
      if [[ $at == *' '* ]]; then at=${at% *}; else at=''; fi
    done
    _describe -t options option described
    (( $#attached )) && compadd -S '=' -q -- $attached
    return
  fi

  if (( positional == 0 )) && [[ -n ${_msrctl_table[sub|$cmd_path]} ]]; then
    _msrctl_described commands command "$cmd_path" "${_msrctl_table[sub|$cmd_path]}"
    return
  fi
  value_kind=${_msrctl_table[arg|$cmd_path|$(( positional + 1 ))]}
  [[ -n $value_kind ]] && _msrctl_value "$value_kind"
}

_msrctl "$@"
)ZSH";

}  // namespace

// The #compdef line must stay first, because compinit reads it there to tie the file to msrctl.
// The file is loaded as the body of the function _msrctl: its first call fills the table and
// defines the functions, _msrctl among them, and the walk's last line calls the new one, so that
// the first Tab completes too. Running inside a function is also why the table needs typeset -g.
std::string ZshCompletionScript(const CompletionTableMap& table) {
  std::string script =
      "#compdef msrctl\n"
      "# zsh completion for msrctl, written by the build from msrctl's own command table: its "
      "commands,\n# options and their values, reader paths and stable names, files.\n\n"
      "typeset -gA _msrctl_table\n_msrctl_table=(\n";
  for (const auto& [key, value] : table) {
    // Keys and values alternate in one list, so a value must stay one word even when it is empty,
    // and ShellQuoted writes '' for it. An empty value left out would push every later key into a
    // value's place.
    script += "  " + ShellQuoted(key) + " " + ShellQuoted(value) + "\n";
  }
  // Global for the same reason as the table: later calls run just the functions, and _msrctl_value
  // still reads this text.
  script += ")\ntypeset -g _msrctl_awk=" + ShellQuoted(kReaderNamesAwk) + "\n";
  return script + kZshWalk;
}

}  // namespace cli
