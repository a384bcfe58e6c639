#include "session/reader_settings.h"

#include "keytext/key_token.h"
#include "keytext/text_box_rules.h"
#include "session/setting_table.h"

namespace session {

ReaderSettings StartupSettings() {
  return ReaderSettings{};
}

std::array<std::string, kCardTextCount> RawTexts(const ReaderSettings& settings) {
  std::array<std::string, kCardTextCount> raw;
  for (const SettingEntry& entry : CardTextTable()) {
    const auto slot = static_cast<std::size_t>(entry.index);
    // The text is cut to the raw length before and after the conversion, so a token that the
    // first cut splits stays unconverted and one that the second cut splits is sent in part.
    const std::string written = keytext::CutToLimit(settings.texts[slot], entry.limit);
    raw[slot] = keytext::CutToLimit(
        keytext::ConvertEditBox(keytext::CutToLimit(written, entry.rawLimit)), entry.rawLimit);
  }
  return raw;
}

protocol::DecodeParameters DecodeParametersOf(const ReaderSettings& settings) {
  ReaderSettings source = settings;
  protocol::DecodeParameters parameters{};
  for (const SettingEntry& entry : SettingTable()) {
    if (entry.decodeByte == kNoDecodeByte) continue;
    const SettingSlot slot = SlotOf(source, entry);
    parameters.at(static_cast<std::size_t>(entry.decodeByte)) =
        slot.number ? protocol::DecodeSelectionByte(*slot.number)
                    : protocol::DecodeCharacterByte(*slot.text);
  }
  return parameters;
}

}  // namespace session
