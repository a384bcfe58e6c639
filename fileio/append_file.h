#pragma once

// A log file that lines are appended to while a program runs (the feature report trace). It is
// opened once, only when it is a regular file or not there yet, and never in a way that could
// block: a named pipe or a device in its place is refused.

#include <filesystem>
#include <string>
#include <string_view>

#include "fileio/system_handle.h"

namespace fileio {

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens `path` for appending. A missing file is created by the first Append, so that nothing
  // is left behind when nothing is appended; its folder is checked here. False, with `reason` in
  // words, when it cannot be opened or created, or is not a regular file.
  bool Open(const std::filesystem::path& path, std::string& reason);

  // Appends `bytes` in one write. False, with `reason` in words, when they were not all written.
  bool Append(std::string_view bytes, std::string& reason);

  // Whether Open succeeded (the file may still be waiting to be created).
  bool IsOpen() const;

 private:
  bool OpenExisting(bool create, std::string& reason);
  void Close();

  std::filesystem::path path_;
  bool pending_ = false;  // opened, not yet created
  SystemHandle file_ = kNoSystemHandle;
};

}  // namespace fileio
