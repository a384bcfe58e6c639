// msrctl's fish completion: the table as a function that looks a key up, then the walk, which
// prints the candidates of the word being completed (with their help after a tab).

#include "cli/completion_engines.h"

namespace cli {

namespace {

// `text` in single quotes for fish: \ and ' escaped.
std::string FishQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Inside fish's single quotes a backslash still escapes a quote or another backslash, so both
    // need one in front; in ShellQuoted's shells it is a plain character there. The text a\b's
    // becomes 'a\\b\'s'.
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// A fish function does not see its caller's locals, so the walk passes cmd_path along and keeps
// the program's words in the global __msrctl_program. A failed lookup inside set becomes set's own
// status, which is how `if set -l` tells a missing key from an empty value. The typed words leave
// out the one at the cursor, so skip still 1 after the loop means that word is the last option's
// value. In an --out=FILE word the option is put back before each candidate, because fish replaces
// the whole word. Command names, choices and options go out unfiltered; fish drops those that do
// not match.
const char* const kFishWalk = R"FISH(
# What the option $argv[2] of the command $argv[1] takes, or failure for a flag; the command's
# own, then those of the commands above it and the program's.
function __msrctl_value_kind
    set -l at $argv[1]
    while true
        if set -l value_kind (__msrctl_table "val|$at|$argv[2]")
            echo $value_kind
            return 0
        end
        test -z "$at"; and return 1
        set at (string replace -r ' ?[^ ]*$' '' -- $at)
    end
end

# The files (with the ending $argv[2] when it is given) and folders that start with $argv[1].
function __msrctl_files
    for name in $argv[1]*
        if test -d $name
            echo $name/
        else if test -z "$argv[2]"; or string match -q -- "*.$argv[2]" $name
            echo $name
        end
    end
end

# The candidates for a value of kind $argv[1] ("files map", "readers", ...) and word $argv[2].
function __msrctl_value
    set -l words (string split ' ' -- $argv[1])
    set -l cur $argv[2]
    switch $words[1]
        case readers
            $__msrctl_program devices 2>/dev/null | awk $__msrctl_awk | string match -- "$cur*"
        case folders
            __fish_complete_directories $cur
        case state
            __msrctl_files $cur state
        case files
            __msrctl_files $cur $words[2]
        case filesfolders
            __msrctl_files $cur
        case commands
            for name in (string split ' ' -- (__msrctl_table 'sub|'))
                printf '%s\t%s\n' $name (__msrctl_table "help|$name")
            end
        case choices
            printf '%s\n' $words[2..-1]
    end
end

function __msrctl_complete
    set -l typed (commandline -opc)
    set -l cur (commandline -ct)
    set -g __msrctl_program $typed[1]
    set -l cmd_path ''
    set -l positional 0
    set -l skip 0
    set -l attached (string split ' ' -- (__msrctl_table attached))
    # The command and action the words before this one name ("lcd write"), how many arguments
    # they gave it, and msrctl as typed with the options that choose the readers, for "devices".
    for w in $typed[2..-1]
        if test $skip = 1
            set skip 0
            continue
        end
        if string match -q -- '-*' $w
            set -l name (string split -m 1 '=' -- $w)[1]
            if contains -- $name $attached
                set -a __msrctl_program $w
            else if not string match -q -- '*=*' $w; and __msrctl_value_kind "$cmd_path" $w >/dev/null
                set skip 1
            end
        else if test $positional = 0; and contains -- $w (string split ' ' -- (__msrctl_table "sub|$cmd_path"))
            set cmd_path (string trim -- "$cmd_path $w")
        else
            set positional (math $positional + 1)
        end
    end

    # A value in the option's own word: --simulated-reader=STATE, --out=FILE.
    if string match -q -- '--*=*' $cur
        set -l parts (string split -m 1 '=' -- $cur)
        if set -l value_kind (__msrctl_value_kind "$cmd_path" $parts[1])
            __msrctl_value "$value_kind" $parts[2] | string replace -r -- '^' "$parts[1]="
            return
        end
    end
    if test $skip = 1
        set -l previous $typed[-1]
        __msrctl_value (__msrctl_value_kind "$cmd_path" $previous) $cur
        return
    end

    if string match -q -- '-*' $cur
        set -l at $cmd_path
        while true
            for name in (string split ' ' -- (__msrctl_table "opts|$at"))
                if contains -- $name $attached
                    printf '%s=\t%s\n' $name (__msrctl_table "help|$at|$name")
                end
                printf '%s\t%s\n' $name (__msrctl_table "help|$at|$name")
            end
            test -z "$at"; and break
            set at (string replace -r ' ?[^ ]*$' '' -- $at)
        end
        return
    end

    set -l subcommands (__msrctl_table "sub|$cmd_path")
    if test $positional = 0; and test -n "$subcommands"
        for name in (string split ' ' -- $subcommands)
            printf '%s\t%s\n' $name (__msrctl_table "help|"(string trim -- "$cmd_path $name"))
        end
        return
    end
    if set -l value_kind (__msrctl_table "arg|$cmd_path|"(math $positional + 1))
        __msrctl_value "$value_kind" $cur
    end
end

complete -c msrctl -f -a '(__msrctl_complete)'
)FISH";

}  // namespace

// Fish has no associative arrays, so the table becomes a function with one switch and a case for
// each key; the walk calls it wherever the other shells index their array.
std::string FishCompletionScript(const CompletionTableMap& table) {
  std::string script =
      "# fish completion for msrctl, written by the build from msrctl's own command table: its "
      "commands,\n# options and their values, reader paths and stable names, files.\n\n"
      "# The value of a key of the table; failure for a key it does not have.\n"
      "function __msrctl_table\n    switch $argv[1]\n";
  for (const auto& [key, value] : table) {
    // An empty value echoes an empty line and succeeds, so its key still counts as present. Fish
    // takes a * in a case as a wildcard even inside quotes, so a key must not hold one.
    script += "        case " + FishQuoted(key) + "\n            echo " + FishQuoted(value) + "\n";
  }
  // This case has to stay last: a switch runs the first case that matches, and * matches
  // everything. Its return 1 is what makes __msrctl_value_kind climb from "lcd write" to "lcd" to
  // the program, and fail in the end for a flag, which has no val| key.
  script += "        case '*'\n            return 1\n    end\nend\n";
  // Global, so that __msrctl_value can still read it after the script has been loaded.
  script += "set -g __msrctl_awk " + FishQuoted(kReaderNamesAwk) + "\n";
  // The walk's final line registers __msrctl_complete, with -f so that fish adds no file names of
  // its own to the candidates.
  return script + kFishWalk;
}

}  // namespace cli
