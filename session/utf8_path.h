#pragma once

// Settings carry file paths as UTF-8 text; the file system wants its own form on every platform.

#include <filesystem>
#include <string>

namespace session {

std::filesystem::path PathFromUtf8(const std::string& utf8);

}  // namespace session
