#include "app/outcome_wording.h"

#include <optional>
#include <string_view>
#include <vector>

#include "session/access_advice.h"
#include "session/outcome_names.h"
#include "session/setting_table.h"

namespace app {

namespace {

using protocol::ReadStore;
using protocol::SendResult;

std::string ReportTooLongMessage(int length) {
  return "The reader's feature reports are " + std::to_string(length) +
         " bytes long, longer than the 132 bytes kept of each report read back, so the data "
         "cannot be written back to it. Attach a reader of the supported model and press "
         "\"Refresh\".";
}

// What went wrong, the most fundamental failure of `results`, and what the operator can do;
// `again` says how to repeat the command ("press \"Update\" again").
std::string Advice(const std::vector<session::RequestResult>& results, bool readerLost,
                   std::uint16_t featureReportLength, std::string_view again) {
  // A string_view cannot be joined to a std::string with +, hence the copy.
  const std::string repeat(again);
  const std::string lost =
      "The reader could not be found again. Attach the reader, press \"Refresh\" and " + repeat +
      ".";
  const std::optional<std::size_t> culprit = session::MostFundamentalFailure(results);
  // The culprit is an index into `results`. When there is none, Sent stands in for it, so the
  // switch is left by its last case and the text below it applies.
  switch (culprit ? *results[*culprit] : SendResult::Sent) {
    case SendResult::NoReportLength:
    case SendResult::ReportTooShort:
      return ReportTooShortMessage(featureReportLength);
    case SendResult::ReportTooLong:
      return ReportTooLongMessage(featureReportLength);
    case SendResult::BufferTooShort:
      return "The reader's feature report length changed since it was found. Press "
             "\"Refresh\" and " +
             repeat + ".";
    case SendResult::ReaderLost:
      return lost;
    case SendResult::SetupFailed:
    case SendResult::Refused:
      // The same result needs different advice depending on whether the reader was found again.
      // With `readerLost` false and the Update wording this reads: Attach the reader, press
      // "Refresh" and press "Update" again.
      return readerLost ? lost : "Attach the reader, press \"Refresh\" and " + repeat + ".";
    case SendResult::Sent:
      break;
  }
  // Nothing failed at the reader: it was lost before any request, or only the language download
  // was skipped.
  return readerLost ? lost : "Choose a valid key code file and " + repeat + ".";
}

// Collects what was not written (or read) and why.
class NotDoneList {
 public:
  // Sorts a result into one of three cases. Sent leaves no trace; a failure adds both the name and
  // the result; a result without a value, meaning that the request was never made, adds the name
  // alone. That last case is how a skipped language table is listed without counting as a failure.
  void Note(const session::RequestResult& result, std::string_view name) {
    if (result == SendResult::Sent) return;
    names_.emplace_back(name);
    if (result) failures_.push_back(result);
  }

  bool Empty() const { return names_.empty(); }
  bool AnyFailure() const { return !failures_.empty(); }

  // "Not written: a, b. " and the advice.
  std::string Text(std::string_view heading, bool readerLost, std::uint16_t featureReportLength,
                   std::string_view again) const {
    // Meant for a list that is not empty: without names the heading would run straight into the
    // full stop.
    std::string text(heading);
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (i > 0) text += ", ";
      text += names_[i];
    }
    return text + ". " + Advice(failures_, readerLost, featureReportLength, again);
  }

 private:
  std::vector<std::string> names_;
  // Can be shorter than names_, as skipped requests have no entry here, so positions in the two
  // vectors do not correspond.
  std::vector<session::RequestResult> failures_;
};

constexpr std::string_view kUpdateAgain = "press \"Update\" again";

std::string DisplayTask(protocol::DisplayAction action) {
  return std::string(session::DisplayActionOf(action).task);
}

// The reader is still attached, so reconnecting it does not help: what it may not have taken.
std::string RefusedWhileAttachedAdvice(protocol::DisplayAction action) {
  const std::string refused = "The reader is attached but refused it";
  // NoDisplay leaves the switch and shares the general text below, which would also serve a
  // refusal kind without a case of its own.
  switch (session::DisplayActionOf(action).refusal) {
    case session::DisplayRefusal::PositionOffDisplay:
      return refused +
             ": the display has rows 0 and 1 and columns 0 to 19. Enter a position on the "
             "display and send the display command again.";
    case session::DisplayRefusal::TextNotShown:
      return refused +
             ". Check the text (the display shows two rows of 20 characters) and send "
             "the display command again.";
    case session::DisplayRefusal::NoDisplay:
      break;
  }
  return refused +
         "; it may have no character display. Send the display command again; if it "
         "is refused again, use a reader with a display.";
}

}  // namespace

// The order of the Note calls is the order in which the operator reads the names. If only the
// language result has no value and the rest were sent, one name is listed, no failure is recorded,
// and Advice asks for a valid key code file. The warning flag then stays false unless the reader
// was lost.
OutcomeText DescribeUpdate(const session::UpdateOutcome& outcome) {
  NotDoneList list;
  list.Note(outcome.language, session::ReadStoreOf(ReadStore::Language).name);
  for (const session::SettingEntry& entry : session::CardTextTable()) {
    // The table's index picks the result, so each entry's index must lie within cardTexts.
    list.Note(outcome.cardTexts[static_cast<std::size_t>(entry.index)], entry.name);
  }
  list.Note(outcome.decode, session::ReadStoreOf(ReadStore::CardDecode).name);
  if (list.Empty()) return {"MSR Updated.", false};
  return {list.Text("Not written: ", outcome.readerLost, outcome.featureReportLength, kUpdateAgain),
          list.AnyFailure() || outcome.readerLost};
}

OutcomeText DescribeLanguageDownload(const session::LanguageOutcome& outcome) {
  NotDoneList list;
  list.Note(outcome.language, session::ReadStoreOf(ReadStore::Language).name);
  if (list.Empty()) return {"Language updated.", false};
  return {list.Text("Not written: ", outcome.readerLost, outcome.featureReportLength, kUpdateAgain),
          list.AnyFailure() || outcome.readerLost};
}

// Every store in the table is noted, so one unread store is enough to replace the fixed message.
// An incomplete read-back always warns, even when no request failed, because the data cannot be
// written back then.
OutcomeText DescribeReadBack(const session::ReadBackOutcome& outcome) {
  if (outcome.notConnected) return {kNoReaderYetMessage, true};
  NotDoneList list;
  for (const session::ReadStoreEntry& entry : session::ReadStoreTable()) {
    list.Note(outcome.Read(entry.store).result, entry.name);
  }
  if (list.Empty()) return {"Data updated.", false};
  return {list.Text("Not read: ", outcome.readerLost, outcome.featureReportLength,
                    "read the programmed data again") +
              " The data can be written back only after a read-back that receives every report.",
          true};
}

OutcomeText DescribeResend(const session::ResendOutcome& outcome) {
  if (outcome.notConnected) return {kNoReaderYetMessage, true};
  if (outcome.AllAccepted()) return {"Data updated.", false};
  // There is one result for the whole resend, so it alone decides the advice. Passing false for
  // `readerLost` still leaves the text for a lost reader reachable, through the ReaderLost case in
  // Advice.
  const std::string advice =
      Advice({outcome.result}, false, outcome.featureReportLength, "write the data back again");
  // With no report written the reader still holds its earlier data, so the text says that nothing
  // was written. From the first written report on, the two sets of data may be mixed and the
  // operator has to be told; after 3 reports the text starts with "Written: 3 of the".
  if (outcome.written == 0) {
    const std::string what = outcome.result == SendResult::Refused
                                 ? "Nothing written: the reader refused the first of the " +
                                       std::to_string(protocol::kStoredReportCount) +
                                       " stored reports. "
                                 : std::string("Nothing written. ");
    return {what + advice, true};
  }
  return {"Written: " + std::to_string(outcome.written) + " of the " +
              std::to_string(protocol::kStoredReportCount) +
              " stored reports. The reader may now hold a mix of its earlier data and the data "
              "read back. " +
              advice,
          true};
}

OutcomeText DescribeKeys(const session::KeysOutcome& outcome) {
  if (outcome.notConnected) return {kNoReaderYetMessage, true};
  // Checked before the list is built, as the layers' results mean nothing for a key that does not
  // exist.
  if (outcome.keyOutOfRange) {
    return {"Key number " + std::to_string(outcome.key) +
                " is not on the keypad, which has keys 0 to 127. Nothing was written.",
            true};
  }
  NotDoneList list;
  const std::string key = " of key " + std::to_string(outcome.key);
  // A layer that was not requested has to stay off the list: its result would have no value, and
  // Note would report it as not written.
  if (outcome.upperRequested) list.Note(outcome.upper, "upper layer" + key);
  if (outcome.lowerRequested) list.Note(outcome.lower, "lower layer" + key);
  if (list.Empty()) return {"Keyboard updated.", false};
  return {list.Text("Not written: ", outcome.readerLost, outcome.featureReportLength,
                    "program the key again"),
          true};
}

OutcomeText DescribeDisplay(const session::DisplayOutcome& outcome) {
  if (outcome.notConnected) return {kNoReaderYetMessage, true};
  if (outcome.AllAccepted()) return {};
  std::string why;
  // This case goes first because Advice answers a refusal with "Attach the reader", which is no
  // help while it is attached.
  if (outcome.refusedWhileAttached) {
    why = RefusedWhileAttachedAdvice(outcome.action);
  } else if (outcome.request == SendResult::ReportTooShort) {
    // Handled here and not through Advice, whose text names a fixed need of 131 bytes. For this
    // command a shorter text may be enough, but only when text is being written. The sentence is
    // split inside "attach" so that both variants share its end.
    const bool text = outcome.action == protocol::DisplayAction::WriteText;
    why = "The reader's feature reports are " + std::to_string(outcome.featureReportLength) +
          " bytes long, too short for this command. " + (text ? "Shorten the text, or a" : "A") +
          "ttach a reader of the supported model and press \"Refresh\".";
  } else {
    // Both steps are passed, so that the more fundamental of the two failures decides the advice.
    why = Advice({outcome.request, outcome.answer}, outcome.readerLost, outcome.featureReportLength,
                 "send the display command again");
  }
  // Only a refused answer adds this remark; an answer that was never asked for has no value and
  // compares unequal.
  const std::string failedStep =
      outcome.answer == SendResult::Refused ? " (the reader gave no answer)" : "";
  return {
      "Display command not carried out: " + DisplayTask(outcome.action) + failedStep + ". " + why,
      true};
}

std::string DisplayPreviewNote(const session::DisplayPreview& preview) {
  if (!preview.differsFrom) return "The display shows the text as here.";
  return "From character " + std::to_string(*preview.differsFrom + 1) +
         " on, the display shows it otherwise:";
}

std::string SearchProgressInfo(int examined, int total) {
  return "Looking for the reader: interface " + std::to_string(examined) + " of " +
         std::to_string(total);
}

std::string DescribeDisplayDone(const protocol::DisplayCommand& command) {
  // The backlight's status says which way it was switched.
  const std::string how = command.action != protocol::DisplayAction::Backlight ? ""
                          : command.backlight != 0                             ? " on"
                                                                               : " off";
  return "Display command carried out: " + DisplayTask(command.action) + how + ".";
}

std::string ReaderBusyMessage(const std::string& readerPath, std::chrono::milliseconds waited) {
  // The cast drops fractions of a second, so a wait of 2500 ms is reported as 2 s.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
  return "The reader at \"" + readerPath +
         "\" is in use by another command, which did not finish within " + std::to_string(seconds) +
         " s. Nothing was sent to the reader. Try again once the other one has finished.";
}

std::string ReportTooShortMessage(int length) {
  const std::string advice = " Attach a reader of the supported model and press \"Refresh\".";
  // Zero or less means that there is no length to quote, so it gets a sentence of its own. A
  // length of 64 would give: The reader's feature reports are 64 bytes long, but its commands need
  // 131 bytes.
  if (length <= 0) {
    return "The reader reports no feature report length, so no command can be sent to it." + advice;
  }
  return "The reader's feature reports are " + std::to_string(length) +
         " bytes long, but its commands need 131 bytes." + advice;
}

std::string InaccessibleReaderMessage(const readerlink::InaccessibleReader& reader) {
  const session::InaccessibleReason reason = session::ReasonOf(reader);
  // Appended piece by piece: GCC 12 warns of an overlapping copy in the one-expression form.
  std::string message = "The card reader is attached (" + reader.path + "), but " + reason.clause;
  if (reason.lacksAccess) {
    message += ' ';
    message += session::PlatformAccessAdvice().grant;
  }
  message += "unplug the reader, plug it in again and press \"Refresh\".";
  return message;
}

std::string TraceProblemInfo(const std::string& reason) {
  // The line shows about 68 characters: short enough to follow "Device Found. ".
  return "No trace: " + reason;
}

std::string TraceProblemConsoleMessage(const std::string& traceFile, const std::string& reason) {
  // The reason is placed before a full stop, so it should come without one.
  return "The trace file \"" + traceFile + "\" (MSR_TRACE_FILE) cannot be written: " + reason +
         ". The program goes on without a trace; name a file in a folder you may write to.";
}

}  // namespace app
