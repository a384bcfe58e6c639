/*
 * Sends the frames of one update in a fixed order and files each sender's result in its own slot
 * of UpdateResults. Record turns a result into a go-on flag: a lost reader leaves the later slots
 * at nullopt, while a refusal still lets the next sender run. SendReaderSettings handles the
 * language table and hands the rest to SendCardSettings.
 */
#include "protocol/update_sequence.h"

#include "protocol/language_download.h"

namespace protocol {

namespace {

// Records a sender's result; false once the reader is gone, which ends the update.
bool Record(std::optional<SendResult>& slot, SendResult result) {
  slot = result;
  return result != SendResult::ReaderLost;
}

}  // namespace

UpdateResults SendReaderSettings(CommandContext& context, const keytext::LanguageTable* languageTable,
                                 const std::array<std::string, kCardTextCount>& rawTexts,
                                 const DecodeSettings& decode) {
  UpdateResults results;
  // A null table leaves results.language at nullopt and counts as going on, so the card settings
  // are still sent.
  const bool goOn =
      languageTable == nullptr || Record(results.language, SendLanguageTable(context, *languageTable));
  if (goOn) SendCardSettings(context, rawTexts, decode, results);
  // Needed here too, because SendCardSettings is skipped when the language download lost the
  // reader.
  results.featureReportLength = context.link.FeatureReportLength();
  return results;
}

void SendCardSettings(CommandContext& context, const std::array<std::string, kCardTextCount>& rawTexts,
                      const DecodeSettings& decode, UpdateResults& results) {
  bool goOn = true;
  for (int index = 0; goOn && index < kCardTextCount; ++index) {
    const auto slot = static_cast<std::size_t>(index);
    goOn = Record(results.cardTexts[slot], SendCardText(context, index, rawTexts[slot]));
  }
  if (goOn) Record(results.decode, SendCardDecode(context, decode));
  results.featureReportLength = context.link.FeatureReportLength();
}

}  // namespace protocol
