#pragma once

// msrctl's manual page, msrctl(1), in roff: a hand-written page whose marker lines are filled in
// from the command line's description, so the page names the commands and options --help shows,
// with the same texts.

#include <string>

#include <CLI/CLI.hpp>

namespace cli {

// `manualTemplate` with each line that is only a marker replaced:
//   @SYNOPSIS@     one line per command, with its arguments
//   @DESCRIPTION@  the program's description
//   @OPTIONS@      the global options of `program`
//   @COMMANDS@     each command with its description, arguments and options
//   @JSON@         every member of the JSON documents (json_members.h)
//   @FOOTER@       each paragraph of the program's footer that starts with "Title:" as a
//                  section TITLE, in upper case
// and @VERSION@ anywhere replaced by `version`.
std::string MsrctlManPage(const CLI::App& program, const std::string& manualTemplate,
                          const std::string& version);

// `text` as roff running text: backslashes, hyphens and a leading dot or quote escaped.
std::string RoffText(const std::string& text);

}  // namespace cli
