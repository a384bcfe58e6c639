#pragma once

// Reading a whole small file (a settings file) as bytes.

#include <filesystem>
#include <optional>
#include <string>

namespace keytext {

// The file's bytes, or nullopt with error set to a sentence saying why it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error);

}  // namespace keytext
