#pragma once

// msrctl: the reader commands on the command line, the second front end on the reader session.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/reader_access.h"

namespace cli {

// Describes msrctl's whole command line on `program`, as --help shows it: the program's texts,
// the global options (bound to `options`) and every command of the command table, made into
// `commands`. Returns the command behind each subcommand. The manual page is written from the same
// description.
std::map<const CLI::App*, Command*> DescribeMsrctl(CLI::App& program, ReaderOptions& options,
                                                   std::vector<std::unique_ptr<Command>>& commands);

// Runs msrctl with `arguments` (the program name first) and returns its exit status (see
// exit_status.h). Results go to console.out; a failure is one line on console.err.
int RunMsrctl(const std::vector<std::string>& arguments, Console console,
              const HidAccessFactory& hidAccess);

}  // namespace cli
