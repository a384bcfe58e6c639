#pragma once

// msrctl as a process in a test's folder.

#include <filesystem>
#include <string>
#include <vector>

#include "cli/tests/process_runner.h"
#include "cli/tests/text_lines.h"
#include "testsupport/temp_folder.h"

namespace cli::testing {

// The built msrctl (MSRCTL_PROGRAM) run in `folder`.
inline ProcessResult Msrctl(const testsupport::TempFolder& folder,
                            const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment = {}) {
  return RunProcess(MSRCTL_PROGRAM, arguments, folder.path(), environment);
}

}  // namespace cli::testing
