#pragma once

// The names of what the reader commands act on and the order in which their failures explain an
// outcome: the vocabulary both front ends build their sentences from. The sentences themselves
// (what to press, what to run again) stay in app/ and cli/.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/display_command.h"
#include "protocol/read_back.h"
#include "readerlink/reader_connection.h"
#include "session/session_outcomes.h"

namespace session {

struct ReadStoreEntry {
  protocol::ReadStore store;
  std::string_view name;       // "lower-layer key texts": what was not read
  std::string_view fileLabel;  // "lower-keys": a read-back file's records, the printed read-back
  std::string_view jsonKey;    // "lowerKeys": the member of a JSON document that holds its rows
};

// In the order of protocol::kReadStores.
const std::array<ReadStoreEntry, protocol::kReadStores.size()>& ReadStoreTable();
const ReadStoreEntry& ReadStoreOf(protocol::ReadStore store);

// What a reader that is still attached most likely did not take when it refused a display
// command.
enum class DisplayRefusal {
  PositionOffDisplay,  // a cursor position outside rows 0 and 1, columns 0 to 19
  TextNotShown,        // a text the two rows of 20 characters cannot show
  NoDisplay,           // the reader may have no character display at all
};

struct DisplayActionEntry {
  protocol::DisplayAction action;
  std::string_view task;  // "clear the screen": what the command does, as the window says it
  std::string_view name;  // "display clear": the command's name, as msrctl says it
  DisplayRefusal refusal;
};

const std::array<DisplayActionEntry, 6>& DisplayActionTable();
const DisplayActionEntry& DisplayActionOf(protocol::DisplayAction action);

// The request whose failure explains the outcome best, ranked in this order: a reader that cannot
// take the frames at all, then a feature report length that changed, a reader that went away, a
// connection that could not be prepared, a single refusal. Of requests of equal rank the first;
// nullopt when none failed (each was sent or not attempted).
std::optional<std::size_t> MostFundamentalFailure(const std::vector<RequestResult>& results);

// Why an attached reader cannot be used, as the clause after "but" ("this user may not open
// it."), and whether this user lacks the right to it (the front end then says how to give it) or
// something else holds it (the clause ends in "or " and the front end says how to attach it
// again). A reader that could not be opened for another reason than this user's rights has the
// system's reason in that clause when it gave one: "it could not be opened (Device or resource
// busy, error 16). Close any program that holds it, or ".
struct InaccessibleReason {
  std::string clause;
  bool lacksAccess;
};

InaccessibleReason ReasonOf(const readerlink::InaccessibleReader& reader);

}  // namespace session
