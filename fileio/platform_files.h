#pragma once

// What fileio's shared code and its platform files hand each other: fileio/CMakeLists.txt builds
// one file of each *_linux.cpp / *_windows.cpp pair. Not for use outside fileio/.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/failure.h"

namespace fileio {

// regular_file_*.cpp: opens `path` for reading in binary mode once its type was found to be a
// regular file (or could not be found out); nullptr, with `reason`, when it cannot be opened or
// has become something else.
std::FILE* OpenCheckedRegularFile(const std::filesystem::path& path, std::string& reason);

// safe_write_*.cpp: writes `bytes` into a new temporary file beside `target` (its symlinks
// followed), named in `temporary`; nothing is left behind when it fails.
std::optional<Failure> PrepareTemporary(const std::filesystem::path& target, std::string_view bytes,
                                        std::filesystem::path& temporary);
// safe_write_*.cpp: renames a temporary file that PrepareTemporary made over its target; removes
// it on failure.
std::optional<Failure> CommitTemporary(const std::filesystem::path& temporary,
                                       const std::filesystem::path& target);
// safe_write_*.cpp: removes a temporary file that PrepareTemporary made.
void RemoveTemporary(const std::filesystem::path& temporary);

// regular_file_*.cpp: standard input on a descriptor of its own, in binary mode.
std::FILE* DuplicateStandardInput(std::string& reason);

// safe_write.cpp: a name beside the target that nothing else uses.
std::filesystem::path TemporaryName(const std::filesystem::path& target);
// Names already taken are tried again with another random part this often.
inline constexpr int kTemporaryNameAttempts = 100;

// append_file.cpp: a path that is there and is not a regular file is refused (true, with
// `reason`) before it is opened.
bool RefuseNotRegular(const std::filesystem::path& path, std::string& reason);
// append_file.cpp: for a file that is not there yet, false with `reason` when its folder cannot
// take it.
bool FolderTakesFile(const std::filesystem::path& path, std::string& reason);

}  // namespace fileio
