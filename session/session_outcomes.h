#pragma once

// What each reader command did, request by request, for a front end to phrase: nothing here is
// wording for the operator.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keytext/key_code_file.h"
#include "protocol/display_command.h"
#include "protocol/read_back.h"
#include "protocol/sender.h"
#include "readerlink/reader_connection.h"
#include "session/reader_settings.h"

namespace session {

enum class ConnectResult {
  Found,          // the reader is open and a command buffer one feature report long exists
  NotFound,       // no interface with the reader's identifiers could be opened and examined
  NotAccessible,  // the reader is attached, but this user cannot use it (inaccessible says how)
  SetupFailed,    // the connection could not be prepared (errorText says which call failed)
};

struct ConnectOutcome {
  ConnectResult result = ConnectResult::NotFound;
  std::string errorText;
  std::uint16_t featureReportLength = 0;
  // With NotAccessible: the reader's node and why it could not be used.
  std::optional<readerlink::InaccessibleReader> inaccessible;
};

// How reading the key code file for the "Others" layout went, when it did not simply succeed.
struct KeyCodeFileReport {
  std::string path;  // as the settings name it (UTF-8)
  keytext::KeyCodeFileResult result;
};

// A request that was not attempted is nullopt: the reader had been lost before it, or (for the
// language table) an invalid key code file stopped it.
using RequestResult = std::optional<protocol::SendResult>;

// What every reader command's outcome tells besides its own requests; the session's command
// runner fills it, so each command states only its steps.
struct CommandOutcome {
  // The reader's feature report length, for a front end that explains short reports.
  std::uint16_t featureReportLength = 0;
  // The open check could not find the reader again; the remaining requests were not attempted.
  bool readerLost = false;
  // The session had no command buffer (no reader was ever found): nothing was attempted.
  bool notConnected = false;
  // Another command held the reader all through the wait: nothing was attempted.
  bool readerBusy = false;
};

// The request was attempted and the reader took it.
inline bool RequestAccepted(const RequestResult& result) {
  return result == protocol::SendResult::Sent;
}

struct UpdateOutcome : CommandOutcome {
  RequestResult language;
  std::array<RequestResult, kCardTextCount> cardTexts;
  RequestResult decode;
  // Set when the key code file did not read cleanly.
  std::optional<KeyCodeFileReport> keyCodeFile;

  // Every request was attempted and accepted.
  bool AllAccepted() const {
    return RequestAccepted(language) &&
           std::all_of(cardTexts.begin(), cardTexts.end(), RequestAccepted) &&
           RequestAccepted(decode);
  }
  // The reader took at least one of the frames: it now holds these settings, or a part of them.
  bool AnyAccepted() const {
    return RequestAccepted(language) ||
           std::any_of(cardTexts.begin(), cardTexts.end(), RequestAccepted) ||
           RequestAccepted(decode);
  }
};

struct LanguageOutcome : CommandOutcome {
  RequestResult language;
  std::optional<KeyCodeFileReport> keyCodeFile;

  bool AllAccepted() const { return RequestAccepted(language); }
};

// What one read request of a read-back brought.
struct StoreReadOutcome {
  // Sent: the request and every answer were accepted; nullopt: not attempted.
  RequestResult result;
  // The answers received this time, in order, each one feature report long (the text the
  // programmed-data window shows is protocol::AnswersText of these).
  std::vector<protocol::Report> answers;
};

struct ReadBackOutcome : CommandOutcome {
  // In the order of protocol::kReadStores: lower layer, upper layer, language, card texts,
  // decode settings. The decode read follows the card-text read only when that one completed.
  std::array<StoreReadOutcome, protocol::kReadStores.size()> reads;
  // The session's stores after this read-back: the rows received now, older contents in the rest.
  protocol::ReadBackStores stores;

  const StoreReadOutcome& Read(protocol::ReadStore store) const {
    return reads[static_cast<std::size_t>(store)];
  }
  // Every request was attempted and accepted, all 53 answers received.
  bool AllAccepted() const {
    return std::all_of(reads.begin(), reads.end(),
                       [](const StoreReadOutcome& read) { return RequestAccepted(read.result); });
  }
  // The stores, only when this read-back filled every row of them: the one thing that may be
  // written back to a reader with Resend.
  std::optional<protocol::ReadBackStores> CompleteStores() const {
    if (!AllAccepted()) return std::nullopt;
    return stores;
  }
};

struct ResendOutcome : CommandOutcome {
  // Sent: all 53 stored reports were accepted; nullopt: not attempted.
  RequestResult result;
  // Reports the reader accepted, from the first; those after a refusal were not sent.
  int written = 0;

  bool AllAccepted() const { return RequestAccepted(result); }
};

struct KeysOutcome : CommandOutcome {
  int key = 0;
  // Which layers were to be sent (their texts were given).
  bool upperRequested = false;
  bool lowerRequested = false;
  // nullopt: not requested, or not attempted because the reader was lost.
  RequestResult upper;
  RequestResult lower;
  // The key number was not 0 to 127: nothing was attempted.
  bool keyOutOfRange = false;

  // Every requested layer was accepted (also true when none was requested).
  bool AllAccepted() const {
    if (notConnected || keyOutOfRange || readerLost || readerBusy) return false;
    const auto done = [](bool requested, const RequestResult& result) {
      return !requested || RequestAccepted(result);
    };
    return done(upperRequested, upper) && done(lowerRequested, lower);
  }
};

struct DisplayOutcome : CommandOutcome {
  protocol::DisplayAction action = protocol::DisplayAction::Clear;
  // The frame's set-feature; nullopt only when not connected.
  RequestResult request;
  // The answer's get-feature for the two reads; nullopt otherwise or when the request failed.
  RequestResult answer;
  std::optional<protocol::CursorPosition> cursor;
  std::optional<std::string> text;
  // The reader refused the request or the answer and is still attached: it did not take what
  // was asked (a cursor position off the display, say), rather than being unplugged.
  bool refusedWhileAttached = false;

  bool AllAccepted() const {
    const bool reads = action == protocol::DisplayAction::ReadCursor ||
                       action == protocol::DisplayAction::ReadText;
    return RequestAccepted(request) && (!reads || RequestAccepted(answer));
  }
};

}  // namespace session
