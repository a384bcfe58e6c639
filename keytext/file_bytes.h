#pragma once

// Reading and writing a whole small file (a settings file) as bytes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace keytext {

// The file's bytes, or nullopt with error set to a sentence saying why it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error);

// Replaces the file's content with bytes. The bytes go to a temporary file beside it first and
// take its place only when completely written, so a failed save never leaves a half-written
// file. Returns false with error set to a sentence saying why when the file cannot be written.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace keytext
