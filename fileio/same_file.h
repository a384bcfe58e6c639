#pragma once

// Whether two paths name one file, so that a command never writes over a file it reads.

#include <filesystem>

namespace fileio {

// True when both paths name the same existing file (the same device and inode, whatever links
// lead there), or, when either does not exist yet, the same place once symlinks and "." and ".."
// are resolved.
bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace fileio
