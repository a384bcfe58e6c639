#pragma once

// Each shell's completion script around the table of CompletionTable: the table in the shell's
// syntax, then the shell's code that walks the typed words through it (one file per shell).

#include <map>
#include <string>

namespace cli {

using CompletionTableMap = std::map<std::string, std::string>;

std::string BashCompletionScript(const CompletionTableMap& table);
std::string ZshCompletionScript(const CompletionTableMap& table);
std::string FishCompletionScript(const CompletionTableMap& table);

// `text` in single quotes for a POSIX shell (bash, zsh): each ' as '\''.
std::string ShellQuoted(const std::string& text);

// The awk program that turns "msrctl devices" into the readers' names, one a line: each card
// reader's path, then usb:PORT and serial:SERIAL where it has them.
extern const char* const kReaderNamesAwk;

}  // namespace cli
