#pragma once

// Writing a file that a user keeps: in full or not at all.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Writes `bytes` into a new file beside `path`, which then replaces `path`, so that a failure
// leaves `path` as it was. Returns why it failed.
std::optional<std::string> WriteWholeFile(const std::filesystem::path& path,
                                          std::string_view bytes);

}  // namespace cli
