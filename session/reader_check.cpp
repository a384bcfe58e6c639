#include "session/reader_check.h"

#include "protocol/read_back_contents.h"

namespace session {

namespace {

// Builds a string of length one even for a zero byte, so a decode value never looks like the empty
// strings of the language table entry.
std::string ByteText(std::uint8_t byte) {
  return std::string(1, static_cast<char>(byte));
}

}  // namespace

std::vector<SettingDifference> CompareWithUpdate(const protocol::ReadBackStores& stores,
                                                 const ReaderSettings& settings,
                                                 const keytext::LanguageTable& languageTable) {
  std::vector<SettingDifference> differences;
  if (protocol::HeldLanguageTable(stores) != protocol::SentLanguageTable(languageTable)) {
    differences.push_back({SettingKind::LanguageTable, 0, {}, {}});
  }

  const std::array<std::string, kCardTextCount> raw = RawTexts(settings);
  const std::array<std::string, kCardTextCount> held = protocol::HeldCardTexts(stores);
  for (std::size_t index = 0; index < raw.size(); ++index) {
    const std::string written = protocol::SentCardText(raw[index]);
    if (written != held[index]) {
      differences.push_back({SettingKind::CardText, static_cast<int>(index), written, held[index]});
    }
  }

  // The decode parameters in frame order.
  const protocol::DecodeParameters written = DecodeParametersOf(settings);
  const protocol::DecodeParameters heldDecode = protocol::HeldDecodeParameters(stores);
  for (std::size_t at = 0; at < written.size(); ++at) {
    if (written[at] != heldDecode[at]) {
      const SettingEntry& entry = SettingOfDecodeByte(static_cast<int>(at));
      differences.push_back(
          {entry.kind, entry.index, ByteText(written[at]), ByteText(heldDecode[at])});
    }
  }
  return differences;
}

CheckOutcome CheckReader(ReaderSession& session, const ReaderSettings& settings,
                         const keytext::LanguageTable& languageTable) {
  CheckOutcome outcome;
  outcome.readBack = session.ReadBack();
  // Empty after a partial read. The differences then stay empty too, which is why Matches also
  // asks whether all reads were accepted.
  if (const auto stores = outcome.readBack.CompleteStores()) {
    outcome.differences = CompareWithUpdate(*stores, settings, languageTable);
  }
  return outcome;
}

}  // namespace session
