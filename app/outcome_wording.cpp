#include "app/outcome_wording.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "session/card_text_table.h"

namespace app {

namespace {

using protocol::SendResult;

bool Any(const std::vector<SendResult>& results, std::initializer_list<SendResult> wanted) {
  return std::any_of(results.begin(), results.end(), [&](SendResult result) {
    return std::find(wanted.begin(), wanted.end(), result) != wanted.end();
  });
}

// What went wrong, most fundamental cause first, and what the operator can do.
std::string Advice(const std::vector<SendResult>& failures, bool readerLost,
                   std::uint16_t featureReportLength) {
  if (Any(failures, {SendResult::NoReportLength, SendResult::ReportTooShort})) {
    return ReportTooShortMessage(featureReportLength);
  }
  if (Any(failures, {SendResult::BufferTooShort})) {
    return "The reader's feature report length changed since it was found. Press \"Refresh\" and "
           "press \"Update\" again.";
  }
  if (readerLost || Any(failures, {SendResult::ReaderLost})) {
    return "The reader could not be found again. Attach the reader, press \"Refresh\" and press "
           "\"Update\" again.";
  }
  if (Any(failures, {SendResult::Refused, SendResult::SetupFailed})) {
    return "Attach the reader, press \"Refresh\" and press \"Update\" again.";
  }
  // Nothing failed at the reader: only the language download was skipped.
  return "Choose a valid key code file and press \"Update\" again.";
}

// Collects the settings that were not written and why.
class NotWrittenList {
 public:
  void Note(const session::RequestResult& result, std::string_view name) {
    if (result == SendResult::Sent) return;
    names_.emplace_back(name);
    if (result) failures_.push_back(*result);
  }

  bool Empty() const { return names_.empty(); }
  bool AnyFailure() const { return !failures_.empty(); }

  std::string Text(bool readerLost, std::uint16_t featureReportLength) const {
    std::string text = "Not written: ";
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (i > 0) text += ", ";
      text += names_[i];
    }
    return text + ". " + Advice(failures_, readerLost, featureReportLength);
  }

 private:
  std::vector<std::string> names_;
  std::vector<SendResult> failures_;
};

}  // namespace

OutcomeText DescribeUpdate(const session::UpdateOutcome& outcome) {
  NotWrittenList list;
  list.Note(outcome.language, "language table");
  for (const session::CardTextEntry& entry : session::CardTextTable()) {
    list.Note(outcome.cardTexts[static_cast<std::size_t>(entry.sendIndex)], entry.settingName);
  }
  list.Note(outcome.decode, "decode settings");
  if (list.Empty()) return {"MSR Updated.", false};
  return {list.Text(outcome.readerLost, outcome.featureReportLength),
          list.AnyFailure() || outcome.readerLost};
}

OutcomeText DescribeLanguageDownload(const session::LanguageOutcome& outcome) {
  NotWrittenList list;
  list.Note(outcome.language, "language table");
  if (list.Empty()) return {"Language updated.", false};
  return {list.Text(outcome.readerLost, outcome.featureReportLength),
          list.AnyFailure() || outcome.readerLost};
}

std::string ReportTooShortMessage(int length) {
  const std::string advice = " Attach a reader of the supported model and press \"Refresh\".";
  if (length <= 0) {
    return "The reader reports no feature report length, so no command can be sent to it." + advice;
  }
  return "The reader's feature reports are " + std::to_string(length) +
         " bytes long, but its commands need 131 bytes." + advice;
}

}  // namespace app
