#include "protocol/update_outcome.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace protocol {

namespace {

bool Written(const std::optional<SendResult>& result) {
  return result == SendResult::Sent;
}

bool Any(const std::vector<SendResult>& results, std::initializer_list<SendResult> wanted) {
  return std::any_of(results.begin(), results.end(), [&](SendResult result) {
    return std::find(wanted.begin(), wanted.end(), result) != wanted.end();
  });
}

// What went wrong, most fundamental cause first, and what the operator can do.
std::string Advice(const std::vector<SendResult>& failures, std::uint16_t featureReportLength) {
  if (Any(failures, {SendResult::NoReportLength, SendResult::ReportTooShort})) {
    return ReportTooShortMessage(featureReportLength);
  }
  if (Any(failures, {SendResult::BufferTooShort})) {
    return "The reader's feature report length changed since it was found. Press \"Refresh\" and "
           "press \"Update\" again.";
  }
  if (Any(failures, {SendResult::ReaderLost})) {
    return "The reader was not found. Attach the reader, press \"Refresh\" and press \"Update\" "
           "again.";
  }
  if (Any(failures, {SendResult::Refused, SendResult::SetupFailed})) {
    return "Attach the reader, press \"Refresh\" and press \"Update\" again.";
  }
  // Nothing failed at the reader: only the language download was skipped.
  return "Choose a valid key code file and press \"Update\" again.";
}

}  // namespace

UpdateOutcome DescribeUpdate(const UpdateResults& results) {
  std::vector<std::string> notWritten;
  std::vector<SendResult> failures;
  const auto note = [&](const std::optional<SendResult>& result, std::string_view name) {
    if (Written(result)) return;
    notWritten.emplace_back(name);
    if (result) failures.push_back(*result);
  };

  note(results.language, "language table");
  for (int index = 0; index < kCardTextCount; ++index) {
    note(results.cardTexts[static_cast<std::size_t>(index)], CardTextSettingName(index));
  }
  note(results.decode, "decode settings");

  if (notWritten.empty()) return {"MSR Updated.", false};

  std::string text = "Not written: ";
  for (std::size_t i = 0; i < notWritten.size(); ++i) {
    if (i > 0) text += ", ";
    text += notWritten[i];
  }
  text += ". " + Advice(failures, results.featureReportLength);
  return {text, !failures.empty()};
}

UpdateOutcome DescribeLanguageDownload(SendResult result, std::uint16_t featureReportLength) {
  if (result == SendResult::Sent) return {"Language updated.", false};
  return {"Not written: language table. " + Advice({result}, featureReportLength), true};
}

}  // namespace protocol
