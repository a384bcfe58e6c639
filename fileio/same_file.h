#pragma once

// Whether two paths name one file, so that a command never writes over a file it reads.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace fileio {

// True when both paths name the same existing file (the same device and inode, whatever links
// lead there), or, when either does not exist yet, the same place once symlinks and "." and ".."
// are resolved.
bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second);

// The first two of `paths` (existing files) that name one file, by their indexes; nullopt when
// each names a file of its own. Paths are compared by where their links lead, and those of files
// with several names (hard links) by device and inode, so a long list is gone through once.
std::optional<std::pair<std::size_t, std::size_t>> FindSameFile(
    const std::vector<std::filesystem::path>& paths);

}  // namespace fileio
