#include "protocol/update_sequence.h"

#include "protocol/language_download.h"

namespace protocol {

UpdateResults SendReaderSettings(CommandContext& context, const keytext::LanguageTable* languageTable,
                                 const std::array<std::string, kCardTextCount>& rawTexts,
                                 const DecodeSettings& decode) {
  UpdateResults results;
  const auto record = [&](std::optional<SendResult>& slot, SendResult result) {
    slot = result;
    return result != SendResult::ReaderLost;
  };

  bool goOn = true;
  if (languageTable != nullptr) goOn = record(results.language, SendLanguageTable(context, *languageTable));
  for (int index = 0; goOn && index < kCardTextCount; ++index) {
    const auto slot = static_cast<std::size_t>(index);
    goOn = record(results.cardTexts[slot], SendCardText(context, index, rawTexts[slot]));
  }
  if (goOn) record(results.decode, SendCardDecode(context, decode));

  results.featureReportLength = context.link.FeatureReportLength();
  return results;
}

}  // namespace protocol
