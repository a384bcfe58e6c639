#include "cli/check_wording.h"

#include <cstdio>

#include "cli/json_text.h"
#include "cli/terminal_text.h"
#include "keytext/code_page.h"
#include "keytext/settings_file.h"
#include "session/setting_table.h"

namespace cli {

namespace {

const session::SettingEntry& EntryOf(const session::SettingDifference& difference) {
  return session::SettingOf(difference.setting, difference.index);
}

// The settings file's key of the line that carries the setting, without its colon: "TK2S".
std::string FileKey(const session::SettingDifference& difference) {
  std::string_view key = EntryOf(difference).file.key;
  key.remove_suffix(1);
  return std::string(key);
}

// A byte a terminal would take as a control: C0, DEL, and the code page's bytes that stand for
// C1 controls (0x90 and 0x9D among them open terminal control strings).
bool IsControlByte(unsigned char byte) {
  const char32_t character = keytext::DecodeByte(byte);
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// Bytes as a settings file writes them, still in the reader's code page: a line break as <CR>,
// other control bytes as <0xNN>; a sentinel of byte 0 is empty.
std::string Notation(const session::SettingDifference& difference, const std::string& bytes) {
  const bool sentinel = difference.setting == session::SettingKind::StartSentinel ||
                        difference.setting == session::SettingKind::EndSentinel;
  if (sentinel && bytes == std::string(1, '\0')) return "";
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (!IsControlByte(byte)) {
      text.push_back(bytes[at]);
    } else if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      text += "<CR>";
      ++at;
    } else {
      char token[8];
      std::snprintf(token, sizeof token, "<0x%02X>", byte);
      text += token;
    }
  }
  return text;
}

// A mode or the output order is one byte, shown as its number as its settings file line holds it.
bool IsNumber(const session::SettingDifference& difference) {
  return EntryOf(difference).file.kind == keytext::SettingsValueKind::Number;
}

std::string Number(const std::string& byte) {
  return std::to_string(static_cast<unsigned char>(byte.front()));
}

std::string Values(const session::SettingDifference& difference) {
  if (difference.setting == session::SettingKind::LanguageTable) return "";
  if (IsNumber(difference)) {
    const auto number = [](const std::string& byte) {
      return byte.empty() ? std::string("-") : Number(byte);
    };
    return " (file " + number(difference.written) + ", reader " + number(difference.held) + ")";
  }
  const auto shown = [&difference](const std::string& bytes) {
    return "\"" + FromReaderCodePage(Notation(difference, bytes)) + "\"";
  };
  return " (file " + shown(difference.written) + ", reader " + shown(difference.held) + ")";
}

Json ValueJson(const session::SettingDifference& difference, const std::string& bytes) {
  if (difference.setting == session::SettingKind::LanguageTable) return nullptr;
  if (IsNumber(difference)) {
    return bytes.empty() ? Json(nullptr) : Json(static_cast<unsigned char>(bytes.front()));
  }
  return JsonCodePageText(Notation(difference, bytes));
}

}  // namespace

std::string CardTextsWording() {
  return std::to_string(session::kCardTextCount) + " card texts";
}

std::string UpdateWording() {
  return std::string(session::SettingOf(session::SettingKind::LanguageTable, 0).name) + ", " +
         CardTextsWording() + " and decode settings";
}

std::string DescribeDifferences(const std::vector<session::SettingDifference>& differences) {
  std::string text;
  for (const session::SettingDifference& difference : differences) {
    text += (text.empty() ? "" : ", ") + std::string(EntryOf(difference).name) + Values(difference);
  }
  return text;
}

Json DifferencesJson(const std::vector<session::SettingDifference>& differences) {
  Json objects = Json::array();
  for (const session::SettingDifference& difference : differences) {
    objects.push_back(Json{{"setting", EntryOf(difference).name},
                           {"key", FileKey(difference)},
                           {"file", ValueJson(difference, difference.written)},
                           {"reader", ValueJson(difference, difference.held)}});
  }
  return objects;
}

}  // namespace cli
