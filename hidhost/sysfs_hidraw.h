#pragma once

// The hidraw nodes the kernel lists in its sysfs class folder
// (/sys/class/hidraw), in the order the backend enumerates them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hidhost {

// Names of the "hidrawN" entries of `classDir`, sorted by N as a number
// (hidraw10 after hidraw9); other entries are ignored. A folder that does
// not exist means no hidraw device is present: an empty list. nullopt when
// the folder exists but cannot be read.
std::optional<std::vector<std::string>> ListHidrawNodes(const std::filesystem::path& classDir);

}  // namespace hidhost
