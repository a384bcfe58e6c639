#pragma once

// The files of an "Update" for a front end that refuses a file rather than send part of it: the
// settings file must load completely and, when its language line selects the "Others" layout, the
// key code file must read without any failure. Both are checked before anything is sent; the
// table read here is the one sent (ReaderSession::Update with the table), so the key code file is
// read once.

#include <filesystem>
#include <optional>
#include <string>

#include "keytext/language_tables.h"
#include "keytext/settings_file.h"
#include "session/reader_settings.h"
#include "session/session_outcomes.h"

namespace session {

enum class UpdateFilesResult {
  Ready,                // `settings` is ready for Update
  SettingsUnreadable,   // the settings file could not be read at all: `settingsReadError`
  SettingsStopped,      // the settings file stops at a line: `settingsStop`
  KeyCodeFileNotNamed,  // the settings select "Others" and no key code file was named
  KeyCodeFileFailed,    // the key code file did not read cleanly: `keyCodeFile`
};

struct UpdateFiles {
  UpdateFilesResult result = UpdateFilesResult::Ready;
  // What loading the settings file gives, with the key code file named for "Others".
  ReaderSettings settings;
  // When Ready: the keyboard layout table that Update sends for `settings`.
  keytext::LanguageTable languageTable{};
  std::string settingsReadError;
  std::optional<keytext::SettingsReadStop> settingsStop;
  std::optional<KeyCodeFileReport> keyCodeFile;
};

// Loads `settingsFile` over the start-up settings and, for "Others", reads `keyCodeFile` (path
// as UTF-8 text) in full into a table of its own. A key code file named while the settings select
// "English" is not read.
UpdateFiles CheckUpdateFiles(const std::filesystem::path& settingsFile,
                             const std::optional<std::string>& keyCodeFile);

}  // namespace session
