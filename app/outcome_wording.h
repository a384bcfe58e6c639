#pragma once

// How the window tells the operator what a reader command did: "MSR Updated." or "Language
// updated." only when every request was accepted; otherwise which settings were not written, why
// and what to do.

#include <cstdint>
#include <string>

#include "session/session_outcomes.h"

namespace app {

struct OutcomeText {
  std::string infoText;  // for the information line
  // Whether a warning box repeats it. Not for a language table skipped because of an invalid key
  // code file alone: the file's own message has told the operator already.
  bool warning = false;
};

OutcomeText DescribeUpdate(const session::UpdateOutcome& outcome);
OutcomeText DescribeLanguageDownload(const session::LanguageOutcome& outcome);

// The message for a reader whose feature reports are too short for the frames (0 included).
std::string ReportTooShortMessage(int length);

}  // namespace app
