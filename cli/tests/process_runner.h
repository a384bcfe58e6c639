#pragma once

// Runs a built program as a process, the way a script runs it, and collects what it printed.

#include <filesystem>
#include <string>
#include <vector>

namespace cli::testing {

struct ProcessResult {
  int exitStatus = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `folder`, with this process's environment less the
// variables that choose a reader or a trace, plus `environment` ("NAME=value"). Standard input is
// empty; standard output and error are collected through files in `folder`.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder,
                         const std::vector<std::string>& environment = {});

}  // namespace cli::testing
