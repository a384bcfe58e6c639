#pragma once

// Checking a reader without writing to it: read back what it holds and compare the card texts,
// the decode settings and the keyboard layout table with what "Update" of given settings would
// write. The differences come back as values for a front end to phrase.

#include <string>
#include <vector>

#include "keytext/language_tables.h"
#include "protocol/read_back.h"
#include "session/reader_session.h"
#include "session/reader_settings.h"
#include "session/session_outcomes.h"
#include "session/setting_table.h"

namespace session {

// A setting whose value on the reader is not the one Update would write: its kind and index as in
// the setting table (SettingOf).
struct SettingDifference {
  SettingKind setting = SettingKind::LanguageTable;
  int index = 0;
  // The bytes Update writes and the bytes the reader holds (a mode or the order as its one byte;
  // empty for the language table, which is too long to show).
  std::string written;
  std::string held;

  bool operator==(const SettingDifference&) const = default;
};

// The differences between the stores of a complete read-back and what Update of `settings`, with
// `languageTable` as the table it sends, writes: the language table, the card texts in send order,
// then the decode settings field by field.
std::vector<SettingDifference> CompareWithUpdate(const protocol::ReadBackStores& stores,
                                                 const ReaderSettings& settings,
                                                 const keytext::LanguageTable& languageTable);

struct CheckOutcome {
  ReadBackOutcome readBack;
  // Empty unless the read-back was complete.
  std::vector<SettingDifference> differences;

  // The reader was read in full and holds what Update would write.
  bool Matches() const { return readBack.AllAccepted() && differences.empty(); }
};

// Reads the reader back and compares, as CompareWithUpdate does.
CheckOutcome CheckReader(ReaderSession& session, const ReaderSettings& settings,
                         const keytext::LanguageTable& languageTable);

}  // namespace session
