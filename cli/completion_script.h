#pragma once

// msrctl's completion scripts for bash, zsh and fish, written by the build (msrctl_completion)
// from the command line's own description: each script is one table of what msrctl takes
// (CompletionTable) in the shell's own syntax, and the shell's code that walks the words typed
// through it. Reader paths and stable names come from "msrctl devices" as Tab is pressed.

#include <map>
#include <string>

#include <CLI/CLI.hpp>

namespace cli {

enum class CompletionShell { Bash, Zsh, Fish };

// The table the scripts read, by key:
//   "sub|PATH"         the commands or actions under PATH ("" for the program), space-separated
//   "opts|PATH"        the options of PATH itself (the program's apply everywhere)
//   "val|PATH|OPTION"  what the option's value is: a kind and its words (below)
//   "arg|PATH|N"       what PATH's N-th argument is
//   "attached"         the options whose value stands after "=" in their word
//   "help|PATH" and "help|PATH|OPTION"  the first sentence of the help text
// Kinds: "none", "files" (with an ending: "files map"), "folders", "filesfolders", "state",
// "readers", "commands", "choices WORD...".
std::map<std::string, std::string> CompletionTable(CLI::App& program);

std::string CompletionScript(CLI::App& program, CompletionShell shell);

}  // namespace cli
