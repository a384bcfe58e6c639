#pragma once

// msrctl as a process in a test's folder, and reading back what it left there.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/process_runner.h"
#include "testsupport/temp_folder.h"

namespace cli::testing {

// The built msrctl (MSRCTL_PROGRAM) run in `folder`.
inline ProcessResult Msrctl(const testsupport::TempFolder& folder,
                            const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment = {}) {
  return RunProcess(MSRCTL_PROGRAM, arguments, folder.path(), environment);
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace cli::testing
