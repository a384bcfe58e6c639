#pragma once

// A reader's settings as a settings file (and, for a keyboard layout other than English, a key
// code file) that loads back to what the reader holds: what "Update" of the exported files
// writes is byte for byte what the reader's read-back shows. What a settings file cannot carry
// (a text longer than its box, a lone CR, a "<CR>" the reader keeps as text, a mode outside the
// file's range, ...) comes back as a difference instead, for a front end to refuse the export.

#include <string>
#include <vector>

#include "keytext/language_tables.h"
#include "protocol/read_back.h"
#include "session/reader_check.h"
#include "session/reader_session.h"
#include "session/reader_settings.h"
#include "session/session_outcomes.h"

namespace session {

struct SettingsExport {
  // The settings, with the start-up settings' encryption fields, which the reader does not
  // report. `language` is kLanguageOthers when the reader holds a table other than English.
  ReaderSettings settings;
  // The table the reader holds, as a key code file writes it (keytext::FormatKeyCodeFile).
  keytext::LanguageTable languageTable{};
  // What the files would fail to carry: each setting that Update of the exported files would
  // write otherwise than the reader holds it (`written` what the files give, `held` the
  // reader's). Empty when the export loads back exactly.
  std::vector<SettingDifference> unrepresentable;

  bool NeedsKeyCodeFile() const { return settings.language == kLanguageOthers; }
};

// The export of the stores of a complete read-back.
SettingsExport ExportSettings(const protocol::ReadBackStores& stores);

struct ExportOutcome {
  ReadBackOutcome readBack;
  // Meaningful only when the read-back was complete.
  SettingsExport exported;
};

// Reads the reader back and exports what it holds.
ExportOutcome ExportReader(ReaderSession& session);

}  // namespace session
