#include "session/settings_file_io.h"

#include "keytext/file_bytes.h"
#include "keytext/text_box_rules.h"
#include "session/card_text_table.h"

namespace session {

namespace {

// Lengths of the boxes that hold the values that are not card texts.
constexpr std::size_t kSentinelLimit = 1;
constexpr std::size_t kEncryptionKeyLimit = 16;

// Where a settings file line lives in the model: a text cut to `limit`, or a number.
struct LineSlot {
  std::string* text = nullptr;
  std::size_t limit = 0;
  int* number = nullptr;
};

LineSlot SlotOfLine(ReaderSettings& settings, int lineNumber) {
  if (const CardTextEntry* entry = CardTextOfFileLine(lineNumber)) {
    return {&settings.texts[static_cast<std::size_t>(entry->sendIndex)], entry->editLimit};
  }
  // Lines 14 to 19 hold the start and end sentinel of track 1, 2 and 3 in turn.
  const auto sentinelTrack = static_cast<std::size_t>((lineNumber - 14) / 2);
  switch (lineNumber) {
    case 9:
    case 10:
    case 11:
      return {nullptr, 0, &settings.trackModes[static_cast<std::size_t>(lineNumber - 9)]};
    case 12:
      return {nullptr, 0, &settings.outputOrder};
    case 13:
      return {nullptr, 0, &settings.language};
    case 14:
    case 16:
    case 18:
      return {&settings.startSentinels[sentinelTrack], kSentinelLimit};
    case 15:
    case 17:
    case 19:
      return {&settings.endSentinels[sentinelTrack], kSentinelLimit};
    case 25:
      return {nullptr, 0, &settings.encryptEnabled};
    default:
      return {&settings.encryptionKey, kEncryptionKeyLimit};
  }
}

}  // namespace

void ApplySettingsFileLine(const keytext::SettingsLine& line, ReaderSettings& settings) {
  const LineSlot slot = SlotOfLine(settings, line.lineNumber);
  if (slot.number) {
    *slot.number = line.number;
  } else {
    *slot.text = keytext::CutToLimit(line.value, slot.limit);
  }
}

std::string FormatSettingsFile(const ReaderSettings& settings) {
  ReaderSettings source = settings;
  keytext::SettingsFileValues values;
  for (int lineNumber = 1; lineNumber <= keytext::kSettingsFileLines; ++lineNumber) {
    keytext::SettingsFileValue& value = values[static_cast<std::size_t>(lineNumber - 1)];
    const LineSlot slot = SlotOfLine(source, lineNumber);
    if (slot.number) {
      value.number = *slot.number;
    } else {
      value.text = *slot.text;
    }
  }
  return keytext::FormatSettingsFile(values);
}

SettingsFileLoad LoadSettingsFile(const std::filesystem::path& path, ReaderSettings& settings) {
  SettingsFileLoad load;
  std::string error;
  const std::optional<std::string> bytes =
      keytext::ReadLeadingLines(path, keytext::kSettingsFileLineBreak, keytext::kSettingsFileLines,
                                keytext::kMaxLineLength, error);
  if (!bytes) {
    load.readError = error;
    return load;
  }
  const keytext::SettingsReadResult result = keytext::ParseSettingsFile(*bytes);
  for (const keytext::SettingsLine& line : result.lines) ApplySettingsFileLine(line, settings);
  load.stop = result.stop;
  return load;
}

}  // namespace session
