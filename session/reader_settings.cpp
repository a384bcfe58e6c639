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

protocol::DecodeSettings DecodeSettingsOf(const ReaderSettings& settings) {
  protocol::DecodeSettings decode;
  decode.tk1Mode = settings.trackModes[0];
  decode.tk2Mode = settings.trackModes[1];
  decode.tk3Mode = settings.trackModes[2];
  decode.tk1Ss = settings.startSentinels[0];
  decode.tk1Es = settings.endSentinels[0];
  decode.tk2Ss = settings.startSentinels[1];
  decode.tk2Es = settings.endSentinels[1];
  decode.tk3Ss = settings.startSentinels[2];
  decode.tk3Es = settings.endSentinels[2];
  decode.outputOrder = settings.outputOrder;
  return decode;
}

}  // namespace session
