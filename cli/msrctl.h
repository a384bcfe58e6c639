#pragma once

// msrctl: the reader commands on the command line, the second front end on the reader session.

#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/reader_access.h"

namespace cli {

// Runs msrctl with `arguments` (the program name first) and returns its exit status (see
// exit_status.h). Results go to console.out; a failure is one line on console.err.
int RunMsrctl(const std::vector<std::string>& arguments, Console console,
              const HidAccessFactory& hidAccess);

}  // namespace cli
