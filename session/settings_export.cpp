#include "session/settings_export.h"

#include <algorithm>

#include "keytext/settings_file.h"
#include "protocol/read_back_contents.h"
#include "session/setting_table.h"
#include "session/settings_file_io.h"

namespace session {

namespace {

// Codes 0 to 127 of a table come from a key code file; the rest stay as the built-in alternate
// table has them when the file is read.
constexpr std::size_t kKeyCodeFileBytes = 2 * 128;

// A decode parameter as its setting holds it. A sentinel: byte 0 is an empty box. A mode or the
// order: a value outside its line's range becomes "none" (-1, which sends 0), so that the
// difference shows rather than a file that does not load.
void StoreDecodeByte(ReaderSettings& settings, const SettingEntry& entry, std::uint8_t byte) {
  const SettingSlot slot = SlotOf(settings, entry);
  if (slot.number) {
    *slot.number = byte <= entry.file.maximum ? byte : -1;
  } else {
    *slot.text = byte == 0 ? std::string() : std::string(1, static_cast<char>(byte));
  }
}

// What loading `text` as a settings file gives, as Update of it would see it.
ReaderSettings LoadedBack(const std::string& text) {
  ReaderSettings settings = StartupSettings();
  for (const keytext::SettingsLine& line :
       keytext::ParseSettingsFile(SettingsFileFormat(), text).lines) {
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
  for (std::size_t at = 0; at < decode.size(); ++at) {
    StoreDecodeByte(settings, SettingOfDecodeByte(static_cast<int>(at)), decode[at]);
  }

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
