#pragma once

// What each reader command did, request by request, for a front end to phrase: nothing here is
// wording for the operator.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "keytext/key_code_file.h"
#include "protocol/sender.h"
#include "session/reader_settings.h"

namespace session {

enum class ConnectResult {
  Found,        // the reader is open and a command buffer one feature report long exists
  NotFound,     // no interface with the reader's identifiers could be opened and examined
  SetupFailed,  // the connection could not be prepared (errorText says which call failed)
};

struct ConnectOutcome {
  ConnectResult result = ConnectResult::NotFound;
  std::string errorText;
  std::uint16_t featureReportLength = 0;
};

// How reading the key code file for the "Others" layout went, when it did not simply succeed.
struct KeyCodeFileReport {
  std::string path;  // as the settings name it (UTF-8)
  keytext::KeyCodeFileResult result;
};

// A request that was not attempted is nullopt: the reader had been lost before it, or (for the
// language table) an invalid key code file stopped it.
using RequestResult = std::optional<protocol::SendResult>;

struct UpdateOutcome {
  RequestResult language;
  std::array<RequestResult, kCardTextCount> cardTexts;
  RequestResult decode;
  // Set when the key code file did not read cleanly.
  std::optional<KeyCodeFileReport> keyCodeFile;
  // The reader's feature report length, for a front end that explains short reports.
  std::uint16_t featureReportLength = 0;
  // The open check could not find the reader again; the remaining requests were not attempted.
  bool readerLost = false;
  // The session had no command buffer (no reader was ever found): nothing was attempted.
  bool notConnected = false;

  // Every request was attempted and accepted.
  bool AllAccepted() const;
};

struct LanguageOutcome {
  RequestResult language;
  std::optional<KeyCodeFileReport> keyCodeFile;
  std::uint16_t featureReportLength = 0;
  bool readerLost = false;
  bool notConnected = false;

  bool AllAccepted() const { return language == protocol::SendResult::Sent; }
};

}  // namespace session
