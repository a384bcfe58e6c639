#pragma once

// The table "Update" sends for the settings a front end holds, for a check or a preview that
// follows the operator's edits: English, or for "Others" the key code file read over the built-in
// German table, as the first Update of a session reads it. The settings file paths of
// CheckTypingFiles (swipe_preview.h) are for a front end that refuses a file instead; this one
// says what Update would do with the file as it is.

#include <optional>

#include "keytext/language_tables.h"
#include "session/reader_settings.h"
#include "session/session_outcomes.h"
#include "session/swipe_preview.h"

namespace session {

struct UpdateTypingTable {
  // None when Update sends no table: the key code file has a line without "= ", so the download
  // stops and the reader keeps the table it holds.
  std::optional<keytext::LanguageTable> table;
  TypingTableSource source = TypingTableSource::English;
  // The key code file did not read cleanly: Update reports it, and sends the table as far as it
  // was read (the built-in German values beyond), or none (above).
  std::optional<KeyCodeFileReport> keyCodeFile;
};

// What Update of `settings` sends for its language (settings.language, settings.keyCodeFile).
UpdateTypingTable TypingTableOfUpdate(const ReaderSettings& settings);

}  // namespace session
