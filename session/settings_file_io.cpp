#include "session/settings_file_io.h"

#include <vector>

#include "keytext/file_bytes.h"
#include "keytext/text_box_rules.h"
#include "session/setting_table.h"

namespace session {

void ApplySettingsFileLine(const keytext::SettingsLine& line, ReaderSettings& settings) {
  const SettingEntry& entry = SettingOfLine(line.lineNumber);
  const SettingSlot slot = SlotOf(settings, entry);
  if (slot.number) {
    *slot.number = line.number;
  } else {
    *slot.text = keytext::CutToLimit(line.value, entry.limit);
  }
}

std::string FormatSettingsFile(const ReaderSettings& settings) {
  ReaderSettings source = settings;
  std::vector<keytext::SettingsFileValue> values(SettingTable().size());
  for (const SettingEntry& entry : SettingTable()) {
    keytext::SettingsFileValue& value = values[static_cast<std::size_t>(entry.fileLine - 1)];
    const SettingSlot slot = SlotOf(source, entry);
    if (slot.number) {
      value.number = *slot.number;
    } else {
      value.text = *slot.text;
    }
  }
  return keytext::FormatSettingsFile(SettingsFileFormat(), values);
}

SettingsFileLoad LoadSettingsFile(const std::filesystem::path& path, ReaderSettings& settings) {
  SettingsFileLoad load;
  std::string error;
  const std::optional<std::string> bytes = keytext::ReadLeadingLines(
      path, keytext::kSettingsFileLineBreak, static_cast<int>(SettingTable().size()),
      keytext::kMaxLineLength, error);
  if (!bytes) {
    load.readError = fileio::Failure(error);
    return load;
  }
  const keytext::SettingsReadResult result =
      keytext::ParseSettingsFile(SettingsFileFormat(), *bytes);
  for (const keytext::SettingsLine& line : result.lines) ApplySettingsFileLine(line, settings);
  load.stop = result.stop;
  return load;
}

}  // namespace session
