#pragma once

// What a shell completes for msrctl, read from the command line's own description (the command
// table and each command's Describe), so that the completion scripts the build writes for bash,
// zsh and fish offer the commands, options and values the program takes.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// What a value is completed from, by the name its option or argument gives it.
enum class CompletionKind {
  None,            // free text: N, TEXT, ROW
  Files,           // FILE, or FILE.map (only files ending ".map", and folders to walk into)
  Folders,         // DIR
  FilesOrFolders,  // FILE|DIR
  StateFiles,      // [=STATE]: a reader's state file (*.state) or a folder of them
  Readers,         // PATH: the readers' device paths and stable names, as "msrctl devices" lists
  Commands,        // COMMAND: msrctl's commands
  Choices,         // one of the words the option is checked against (on, off)
};

struct CompletionValue {
  CompletionKind kind = CompletionKind::None;
  // For Files: the ending the name gives ("map" for FILE.map); empty for any file.
  std::string extension;
  // For Choices.
  std::vector<std::string> choices;
};

struct CompletionOption {
  std::string name;       // "--key-file"
  std::string shortName;  // "-h", or empty
  std::string help;       // its description's first sentence
  bool takesValue = false;
  // The value stands after "=" in the same word and may be left out (--simulated-reader[=STATE]).
  bool attachedValue = false;
  CompletionValue value;
};

struct CompletionCommand {
  // The words that lead to it ("lcd backlight"); empty for the program itself.
  std::string path;
  std::string name;
  std::string help;
  std::vector<std::string> subcommands;
  // Its own options; the program's apply under every command too.
  std::vector<CompletionOption> options;
  std::vector<CompletionValue> positionals;
};

// The program first, then every command and action, each before what is under it.
std::vector<CompletionCommand> CompletionCommands(CLI::App& program);

// The first sentence of a help text, as a shell shows it beside a word.
std::string BriefHelp(const std::string& text);

}  // namespace cli
