#include "cli/check_wording.h"

#include <cstdio>

#include "cli/terminal_text.h"
#include "session/card_text_table.h"

namespace cli {

namespace {

std::string TrackName(int track) {
  return "track " + std::to_string(track + 1);
}

std::string SettingName(const session::SettingDifference& difference) {
  switch (difference.setting) {
    case session::CheckedSetting::LanguageTable:
      return "keyboard layout table";
    case session::CheckedSetting::CardText:
      return std::string(
          session::CardTextTable()[static_cast<std::size_t>(difference.index)].settingName);
    case session::CheckedSetting::TrackMode:
      return TrackName(difference.index) + " mode";
    case session::CheckedSetting::StartSentinel:
      return TrackName(difference.index) + " start sentinel";
    case session::CheckedSetting::EndSentinel:
      return TrackName(difference.index) + " end sentinel";
    case session::CheckedSetting::OutputOrder:
      break;
  }
  return "output order";
}

// Bytes as a settings file writes them: a line break as <CR>, other control bytes as <0xNN>,
// the rest in the terminal's encoding; a sentinel of byte 0 is empty.
std::string Shown(const session::SettingDifference& difference, const std::string& bytes) {
  const bool sentinel = difference.setting == session::CheckedSetting::StartSentinel ||
                        difference.setting == session::CheckedSetting::EndSentinel;
  if (sentinel && bytes == std::string(1, '\0')) return "\"\"";
  std::string text;
  std::string plain;
  const auto flush = [&] {
    text += FromReaderCodePage(plain);
    plain.clear();
  };
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x20 && byte != 0x7F) {
      plain.push_back(bytes[at]);
      continue;
    }
    flush();
    if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      text += "<CR>";
      ++at;
    } else {
      char token[8];
      std::snprintf(token, sizeof token, "<0x%02X>", byte);
      text += token;
    }
  }
  flush();
  return "\"" + text + "\"";
}

std::string Values(const session::SettingDifference& difference) {
  switch (difference.setting) {
    case session::CheckedSetting::LanguageTable:
      return "";
    case session::CheckedSetting::TrackMode:
    case session::CheckedSetting::OutputOrder: {
      const auto number = [](const std::string& byte) {
        return byte.empty() ? std::string("-")
                            : std::to_string(static_cast<unsigned char>(byte.front()));
      };
      return " (file " + number(difference.written) + ", reader " + number(difference.held) + ")";
    }
    default:
      break;
  }
  return " (file " + Shown(difference, difference.written) + ", reader " +
         Shown(difference, difference.held) + ")";
}

}  // namespace

std::string DescribeDifferences(const std::vector<session::SettingDifference>& differences) {
  std::string text;
  for (const session::SettingDifference& difference : differences) {
    text += (text.empty() ? "" : ", ") + SettingName(difference) + Values(difference);
  }
  return text;
}

}  // namespace cli
