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

// A process started and not yet waited for, so that several run at once.
struct StartedProcess {
  int pid = -1;  // -1 when it could not be started
  std::filesystem::path outFile;
  std::filesystem::path errFile;
};

// Starts the process as RunProcess runs it; its output goes to files in `folder` named after
// `name`, which must differ between processes running at once.
StartedProcess StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& folder,
                            const std::vector<std::string>& environment, const std::string& name);

// Waits for the process to end and collects what it printed.
ProcessResult WaitForProcess(const StartedProcess& process);

}  // namespace cli::testing
