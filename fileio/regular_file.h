#pragma once

// Opening and reading the files a user hands the programs, with memory and time bounded by what
// the program expects rather than by the file: only a regular file is opened, never anything that
// could block (a named pipe, a device), and a whole-file read stops at a size far above any real
// file of its kind.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace fileio {

// Why a path that is not a regular file is refused, in words ("it is a folder, not a file").
std::string NotRegularReason(std::filesystem::file_type type);

// The system's words for an error number; "there is no such file" for a missing one.
std::string ErrorNumberText(int errorNumber);

// Whether an error number says that the process or the system may open no more files.
bool IsOutOfFiles(int errorNumber);

// Opens a regular file for reading in binary mode. nullptr, with reason set to words such as
// "there is no such file" or "it is a named pipe, not a file saved on disk", when it is not a
// regular file that can be opened. Nothing blocks: the type is checked before the open and again
// on the open file, since the path may be replaced in between.
std::FILE* OpenRegularFile(const std::filesystem::path& path, std::string& reason);

// The name a command line gives standard input (or output) where it reads (or writes) a file
// whole: "msrctl update -".
inline constexpr const char* kStandardStream = "-";

// Standard input for reading in binary mode, on a descriptor of its own that closing the file
// closes; nullptr with reason set when it cannot be had. The reader bounds what it reads, as for
// a file.
std::FILE* OpenStandardInput(std::string& reason);

struct RegularFileRead {
  // The whole file, when it was read.
  std::optional<std::string> bytes;
  // There is no file at the path (bytes is empty, reason says so).
  bool missing = false;
  // This process may open no more files: it holds as many as its open-file limit allows.
  bool outOfFiles = false;
  // Why the file was not read: not a regular file, larger than the bound, a read error.
  std::string reason;
};

// Reads the whole regular file at `path` when it holds at most `maxBytes` bytes.
RegularFileRead ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace fileio
