#include "session/reader_check.h"

#include "protocol/read_back_contents.h"

namespace session {

namespace {

std::string ByteText(std::uint8_t byte) {
  return std::string(1, static_cast<char>(byte));
}

}  // namespace

std::vector<SettingDifference> CompareWithUpdate(const protocol::ReadBackStores& stores,
                                                 const ReaderSettings& settings,
                                                 const keytext::LanguageTable& languageTable) {
  std::vector<SettingDifference> differences;
  if (protocol::HeldLanguageTable(stores) != protocol::SentLanguageTable(languageTable)) {
    differences.push_back({CheckedSetting::LanguageTable, 0, {}, {}});
  }

  const std::array<std::string, kCardTextCount> raw = RawTexts(settings);
  const std::array<std::string, kCardTextCount> held = protocol::HeldCardTexts(stores);
  for (std::size_t index = 0; index < raw.size(); ++index) {
    const std::string written = protocol::SentCardText(raw[index]);
    if (written != held[index]) {
      differences.push_back(
          {CheckedSetting::CardText, static_cast<int>(index), written, held[index]});
    }
  }

  // The decode parameters in frame order: three modes, start and end sentinel of each track,
  // the output order.
  const protocol::DecodeParameters written =
      protocol::DecodeParametersOf(DecodeSettingsOf(settings));
  const protocol::DecodeParameters heldDecode = protocol::HeldDecodeParameters(stores);
  const auto compare = [&](std::size_t at, CheckedSetting setting, int index) {
    if (written[at] != heldDecode[at]) {
      differences.push_back({setting, index, ByteText(written[at]), ByteText(heldDecode[at])});
    }
  };
  for (int track = 0; track < kTrackCount; ++track) {
    compare(static_cast<std::size_t>(track), CheckedSetting::TrackMode, track);
  }
  for (int track = 0; track < kTrackCount; ++track) {
    const auto at = static_cast<std::size_t>(kTrackCount + 2 * track);
    compare(at, CheckedSetting::StartSentinel, track);
    compare(at + 1, CheckedSetting::EndSentinel, track);
  }
  compare(written.size() - 1, CheckedSetting::OutputOrder, 0);
  return differences;
}

CheckOutcome CheckReader(ReaderSession& session, const ReaderSettings& settings,
                         const keytext::LanguageTable& languageTable) {
  CheckOutcome outcome;
  outcome.readBack = session.ReadBack();
  if (const auto stores = outcome.readBack.CompleteStores()) {
    outcome.differences = CompareWithUpdate(*stores, settings, languageTable);
  }
  return outcome;
}

}  // namespace session
