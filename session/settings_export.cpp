#include "session/settings_export.h"

#include <algorithm>

#include "keytext/settings_file.h"
#include "protocol/read_back_contents.h"
#include "session/settings_file_io.h"

namespace session {

namespace {

// Codes 0 to 127 of a table come from a key code file; the rest stay as the built-in alternate
// table has them when the file is read.
constexpr std::size_t kKeyCodeFileBytes = 2 * 128;

// A sentinel as its box holds it: byte 0 is an empty box.
std::string SentinelOf(std::uint8_t byte) {
  return byte == 0 ? std::string() : std::string(1, static_cast<char>(byte));
}

// A mode or the order as its line holds it: a value outside the file's range becomes "none" (-1,
// which sends 0), so that the difference shows rather than a file that does not load.
int SelectionOf(std::uint8_t byte, int maximum) {
  return byte <= maximum ? byte : -1;
}

// What loading `text` as a settings file gives, as Update of it would see it.
ReaderSettings LoadedBack(const std::string& text) {
  ReaderSettings settings = StartupSettings();
  for (const keytext::SettingsLine& line : keytext::ParseSettingsFile(text).lines) {
    ApplySettingsFileLine(line, settings);
  }
  return settings;
}

}  // namespace

SettingsExport ExportSettings(const protocol::ReadBackStores& stores) {
  SettingsExport exported;
  ReaderSettings& settings = exported.settings;
  settings = StartupSettings();
  settings.encryptionKey = kDeliveredEncryptionKey;

  const std::array<std::string, kCardTextCount> texts = protocol::HeldCardTexts(stores);
  std::copy(texts.begin(), texts.end(), settings.texts.begin());

  const protocol::DecodeParameters decode = protocol::HeldDecodeParameters(stores);
  for (std::size_t track = 0; track < kTrackCount; ++track) {
    settings.trackModes[track] = SelectionOf(decode[track], kTrackModeEnable);
    settings.startSentinels[track] = SentinelOf(decode[kTrackCount + 2 * track]);
    settings.endSentinels[track] = SentinelOf(decode[kTrackCount + 2 * track + 1]);
  }
  settings.outputOrder = SelectionOf(decode.back(), 5);

  keytext::LanguageTable english{};
  keytext::LanguageTable alternate{};
  keytext::FillLanguageTables(english, alternate);
  const protocol::LanguageTableBytes held = protocol::HeldLanguageTable(stores);
  // A key code file fills codes 0 to 127 of the alternate table.
  keytext::LanguageTable loadedTable = english;
  exported.languageTable = alternate;
  std::copy_n(held.begin(), kKeyCodeFileBytes, exported.languageTable.begin());
  if (held != protocol::SentLanguageTable(english)) {
    settings.language = kLanguageOthers;
    loadedTable = exported.languageTable;
  }

  // The files as Update would load them, compared with the reader as verify compares.
  exported.unrepresentable =
      CompareWithUpdate(stores, LoadedBack(FormatSettingsFile(settings)), loadedTable);
  return exported;
}

ExportOutcome ExportReader(ReaderSession& session) {
  ExportOutcome outcome;
  outcome.readBack = session.ReadBack();
  if (const auto stores = outcome.readBack.CompleteStores()) {
    outcome.exported = ExportSettings(*stores);
  }
  return outcome;
}

}  // namespace session
