#include "session/outcome_names.h"

#include <algorithm>

namespace session {

namespace {

using protocol::DisplayAction;
using protocol::ReadStore;
using protocol::SendResult;

// ReadStoreOf uses the enumerator's value as the index, so the rows must stand in that order.
// Swapping two rows would still compile but give stores each other's names.
constexpr std::array<ReadStoreEntry, protocol::kReadStores.size()> kStores{{
    {ReadStore::KeyDown, "lower-layer key texts", "lower-keys", "lowerKeys"},
    {ReadStore::KeyUp, "upper-layer key texts", "upper-keys", "upperKeys"},
    {ReadStore::Language, "language table", "language", "language"},
    {ReadStore::CardText, "card texts", "card-texts", "cardTexts"},
    {ReadStore::CardDecode, "decode settings", "decode", "decode"},
}};

// Looked up by action, so row order does not matter to DisplayActionOf. It dereferences the search
// result directly, so each action passed to it needs a row here.
constexpr std::array<DisplayActionEntry, 6> kDisplayActions{{
    {DisplayAction::Clear, "clear the screen", "display clear", DisplayRefusal::NoDisplay},
    {DisplayAction::SetCursor, "set the cursor position", "cursor move",
     DisplayRefusal::PositionOffDisplay},
    {DisplayAction::WriteText, "write the text", "display text", DisplayRefusal::TextNotShown},
    {DisplayAction::ReadCursor, "read the cursor position", "cursor read",
     DisplayRefusal::NoDisplay},
    {DisplayAction::ReadText, "read the displayed text", "display read", DisplayRefusal::NoDisplay},
    {DisplayAction::Backlight, "switch the backlight", "backlight switch",
     DisplayRefusal::NoDisplay},
}};

struct FailureRankEntry {
  SendResult result;
  int rank;
};

// Failures of equal rank explain an outcome equally well; the first request of them is told.
constexpr std::array<FailureRankEntry, 7> kFailureRanks{{
    {SendResult::NoReportLength, 0},
    {SendResult::ReportTooShort, 0},
    {SendResult::ReportTooLong, 0},
    {SendResult::BufferTooShort, 1},
    {SendResult::ReaderLost, 2},
    {SendResult::SetupFailed, 3},
    {SendResult::Refused, 4},
}};

// Sent ranks after every failure.
int FailureRank(SendResult result) {
  const auto found =
      std::find_if(kFailureRanks.begin(), kFailureRanks.end(),
                   [result](const FailureRankEntry& e) { return e.result == result; });
  // Sent has no row and gets the table size, 7, which is above the highest listed rank, 4.
  return found == kFailureRanks.end() ? static_cast<int>(kFailureRanks.size()) : found->rank;
}

}  // namespace

const std::array<ReadStoreEntry, protocol::kReadStores.size()>& ReadStoreTable() {
  return kStores;
}

const ReadStoreEntry& ReadStoreOf(ReadStore store) {
  return kStores[static_cast<std::size_t>(store)];
}

const std::array<DisplayActionEntry, 6>& DisplayActionTable() {
  return kDisplayActions;
}

const DisplayActionEntry& DisplayActionOf(DisplayAction action) {
  return *std::find_if(kDisplayActions.begin(), kDisplayActions.end(),
                       [action](const DisplayActionEntry& e) { return e.action == action; });
}

std::optional<std::size_t> MostFundamentalFailure(const std::vector<RequestResult>& results) {
  std::optional<std::size_t> culprit;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!results[i] || *results[i] == SendResult::Sent) continue;
    // The strict comparison keeps the first of equals. For Sent, Refused, ReaderLost, ReaderLost
    // the culprit becomes 1 (rank 4), then 2 (rank 2), and stays 2 because index 3 ranks no lower.
    if (!culprit || FailureRank(*results[i]) < FailureRank(*results[*culprit])) culprit = i;
  }
  return culprit;
}

InaccessibleReason ReasonOf(const readerlink::InaccessibleReader& reader) {
  if (reader.problem == readerlink::AccessProblem::WriteRefused ||
      reader.nodeAccess == hidhost::NodeAccess::ReadOnly) {
    return {"this user may only read it, and configuring it needs writing.", true};
  }
  if (reader.nodeAccess == hidhost::NodeAccess::None) return {"this user may not open it.", true};
  const std::string why =
      reader.openError ? " (" + hidhost::FormatSystemReason(*reader.openError) + ")" : "";
  return {"it could not be opened" + why + ". Close any program that holds it, or ", false};
}

}  // namespace session
