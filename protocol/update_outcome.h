#pragma once

// What "Update" tells the operator: "MSR Updated." only when every frame
// reached the reader; otherwise which settings were not written and what to
// do about it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/card_settings.h"
#include "protocol/sender.h"

namespace protocol {

// The result of each step of one "Update", in send order.
struct UpdateResults {
  // The language download; nullopt when it sent nothing because the key code
  // file was invalid.
  std::optional<SendResult> language;
  // nullopt: not attempted, because the reader was lost before.
  std::array<std::optional<SendResult>, kCardTextCount> cardTexts;
  std::optional<SendResult> decode;
  // The reader's feature report length, for the message about short reports.
  std::uint16_t featureReportLength = 0;
};

struct UpdateOutcome {
  std::string infoText;  // for the information line
  // Whether a warning box must tell the operator (with infoText). Not for a
  // language table skipped because of an invalid key code file alone: the
  // file's own message has told the operator already.
  bool warning = false;
};

UpdateOutcome DescribeUpdate(const UpdateResults& results);

// The language download on its own: "Language updated." when all four chunks
// were accepted; otherwise that the table was not written, why and what to do.
UpdateOutcome DescribeLanguageDownload(SendResult result, std::uint16_t featureReportLength);

}  // namespace protocol
