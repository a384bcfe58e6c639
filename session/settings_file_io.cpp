#include "session/settings_file_io.h"

#include "keytext/file_bytes.h"
#include "keytext/text_box_rules.h"
#include "session/card_text_table.h"

namespace session {

namespace {

// What each settings file line that is not a card text holds.
enum class Field { TrackMode, OutputOrder, Language, StartSentinel, EndSentinel, Encrypt, Key };

struct LineField {
  Field field;
  int track;  // 0 to 2 for track modes and sentinels
};

// Lengths of the boxes that hold the values that are not card texts.
constexpr std::size_t kSentinelLimit = 1;
constexpr std::size_t kEncryptionKeyLimit = 16;

LineField FieldOfLine(int lineNumber) {
  switch (lineNumber) {
    case 9:
    case 10:
    case 11:
      return {Field::TrackMode, lineNumber - 9};
    case 12:
      return {Field::OutputOrder, 0};
    case 13:
      return {Field::Language, 0};
    case 14:
    case 16:
    case 18:
      return {Field::StartSentinel, (lineNumber - 14) / 2};
    case 15:
    case 17:
    case 19:
      return {Field::EndSentinel, (lineNumber - 15) / 2};
    case 25:
      return {Field::Encrypt, 0};
    default:
      return {Field::Key, 0};
  }
}

std::size_t Track(const LineField& field) { return static_cast<std::size_t>(field.track); }

}  // namespace

void ApplySettingsFileLine(const keytext::SettingsLine& line, ReaderSettings& settings) {
  if (const CardTextEntry* entry = CardTextOfFileLine(line.lineNumber)) {
    settings.texts[static_cast<std::size_t>(entry->sendIndex)] =
        keytext::CutToLimit(line.value, entry->editLimit);
    return;
  }
  const LineField field = FieldOfLine(line.lineNumber);
  switch (field.field) {
    case Field::TrackMode:
      settings.trackModes[Track(field)] = line.number;
      break;
    case Field::OutputOrder:
      settings.outputOrder = line.number;
      break;
    case Field::Language:
      settings.language = line.number;
      break;
    case Field::StartSentinel:
      settings.startSentinels[Track(field)] = keytext::CutToLimit(line.value, kSentinelLimit);
      break;
    case Field::EndSentinel:
      settings.endSentinels[Track(field)] = keytext::CutToLimit(line.value, kSentinelLimit);
      break;
    case Field::Encrypt:
      settings.encryptEnabled = line.number;
      break;
    case Field::Key:
      settings.encryptionKey = keytext::CutToLimit(line.value, kEncryptionKeyLimit);
      break;
  }
}

std::string FormatSettingsFile(const ReaderSettings& settings) {
  keytext::SettingsFileValues values;
  for (int lineNumber = 1; lineNumber <= keytext::kSettingsFileLines; ++lineNumber) {
    keytext::SettingsFileValue& value = values[static_cast<std::size_t>(lineNumber - 1)];
    if (const CardTextEntry* entry = CardTextOfFileLine(lineNumber)) {
      value.text = settings.texts[static_cast<std::size_t>(entry->sendIndex)];
      continue;
    }
    const LineField field = FieldOfLine(lineNumber);
    switch (field.field) {
      case Field::TrackMode:
        value.number = settings.trackModes[Track(field)];
        break;
      case Field::OutputOrder:
        value.number = settings.outputOrder;
        break;
      case Field::Language:
        value.number = settings.language;
        break;
      case Field::StartSentinel:
        value.text = settings.startSentinels[Track(field)];
        break;
      case Field::EndSentinel:
        value.text = settings.endSentinels[Track(field)];
        break;
      case Field::Encrypt:
        value.number = settings.encryptEnabled;
        break;
      case Field::Key:
        value.text = settings.encryptionKey;
        break;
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
