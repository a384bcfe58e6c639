#pragma once

// One msrctl command: its place on the command line and what it does. Each command lives in a
// file of its own and is listed once in the command table.

#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "cli/json_report.h"
#include "cli/reader_access.h"

namespace cli {

// Where a command writes: results on `out`, the failure line and the trace on `err`.
struct Console {
  std::ostream& out;
  std::ostream& err;
};

// What a running command works with.
struct Invocation {
  Console console;
  // The reader, opened when the command first asks for it.
  ReaderAccess& reader;
  // The whole command line's description, for help.
  const CLI::App& program;
  // Set when the command was given --json: its results, printed as one document on standard
  // output once the command has ended, with the failure if there was one. The command adds its
  // file and entries; msrctl made it with the command's name and "schema": 1.
  std::optional<JsonReport> report;
  // Where a command confirms what it did ("Updated the reader ..."): standard output, or nowhere
  // with --quiet or --json. What a command was asked to print (a read-back, the display's text)
  // goes to console.out.
  std::ostream& confirm;
};

// Adds --json to `command`: "Print the results as one JSON document ... instead of the lines: "
// and what it holds, `holds`. msrctl then starts the invocation's report before Run.
void AddJsonOption(CLI::App& command, const std::string& holds);

// Whether `file` names standard input or output ("-"), as a file read or written whole may.
bool IsStandardStream(const std::string& file);

// A file written to standard output is what the command prints: refuses --json, whose document
// would go there too (status kExitUsage), naming `option`.
void RefuseJsonBesideStandardOutput(const Invocation& invocation, const std::string& option);

// A file the command would write that is there already, without --force: refuses it (status
// kExitFileProblem). Where the system cannot tell (a folder this user may not enter), the write
// itself says why it failed.
void RefuseExistingFile(const std::string& file, bool force);

class Command {
 public:
  virtual ~Command() = default;

  // Adds the command, with its arguments and options bound to members, to `program`.
  virtual CLI::App& Describe(CLI::App& program) = 0;
  // Runs the command once its arguments have been parsed. Returns the exit status; a failure
  // throws CommandFailure.
  virtual int Run(Invocation& invocation) = 0;
};

}  // namespace cli
