#pragma once

// Settings files (.map) read into and written from the settings model, line by line as the
// window's controls would take them: each text is cut to its control's length.

#include <filesystem>
#include <optional>
#include <string>

#include "fileio/failure.h"
#include "keytext/settings_file.h"
#include "session/reader_settings.h"

namespace session {

struct SettingsFileLoad {
  // Set when the file could not be read at all: why, as a sentence. Nothing was stored.
  std::optional<fileio::Failure> readError;
  // Set when reading stopped at a line; the lines before it were stored.
  std::optional<keytext::SettingsReadStop> stop;
};

// Stores the file's lines into `settings` in file order, up to the first that cannot be used.
SettingsFileLoad LoadSettingsFile(const std::filesystem::path& path, ReaderSettings& settings);

// Stores one line as its control would hold it.
void ApplySettingsFileLine(const keytext::SettingsLine& line, ReaderSettings& settings);

// The whole file text of `settings`.
std::string FormatSettingsFile(const ReaderSettings& settings);

}  // namespace session
