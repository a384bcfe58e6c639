#include "cli/reader_wording.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "build_config.h"
#include "cli/file_wording.h"
#include "cli/usb_text.h"
#include "session/access_advice.h"
#include "session/outcome_names.h"
#include "session/setting_table.h"

namespace cli {

namespace {

using protocol::SendResult;

// The ids come from the build configuration, so every message names the model this build looks
// for.
std::string ReaderModel() {
  return "card reader (" +
         UsbIdText(buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID) + ")";
}

constexpr const char* kSeeDevices = " \"msrctl devices\" lists the HID interfaces present.";
std::string MayUse() {
  return " Check that you may use it (" + std::string(session::PlatformAccessAdvice().decidedBy) +
         "), then run the command again.";
}

// The search stops at the first interface with the reader's identifiers; the reader's commands
// may be carried by another of its interfaces, which --device picks.
std::string OtherReaderInterfaces(const std::string& path,
                                  const session::HidInterfaceList& present) {
  std::string others;
  for (const session::HidInterfaceEntry& entry : present.interfaces) {
    // The interface being described has just failed, so it is left out of the ones to try instead.
    // With reader interfaces A and B present and A failing, the advice names only B.
    if (!entry.isReader || entry.path == path) continue;
    others += (others.empty() ? "" : ", ") + entry.path;
  }
  if (others.empty()) return kSeeDevices;
  return " The reader has other interfaces (" + others +
         "): name the one that carries its commands with --device PATH, as \"msrctl devices\" "
         "lists them.";
}

std::string DescribePickedInterface(const std::string& path,
                                    const session::HidInterfaceList& present) {
  const auto entry = std::find_if(present.interfaces.begin(), present.interfaces.end(),
                                  [&path](const auto& e) { return e.path == path; });
  if (entry == present.interfaces.end()) {
    return "no HID interface has the path " + Quoted(path) + "." + kSeeDevices;
  }
  if (!entry->opened) {
    return "the HID interface " + Quoted(path) + " could not be opened." + MayUse();
  }
  if (!entry->attributes) {
    return "the HID interface " + Quoted(path) +
           " did not give its vendor and product id, so it cannot be taken for the reader.";
  }
  if (!entry->isReader) {
    return "the HID interface " + Quoted(path) + " is " +
           UsbIdText(entry->attributes->VendorID, entry->attributes->ProductID) + ", not the " +
           ReaderModel() + "." + kSeeDevices;
  }
  if (entry->featureReportLength == std::optional<std::uint16_t>(0)) {
    return "the " + ReaderModel() + " at " + Quoted(path) +
           " reports no feature report length, so no command can be sent to it." +
           OtherReaderInterfaces(path, present);
  }
  return "the " + ReaderModel() + " at " + Quoted(path) +
         " could not be examined. Attach it again and run the command again.";
}

// A request of a command: what it writes, and the frame group and index that carry it (empty
// when the frame is not known).
struct Request {
  // A reference into the command's outcome, not a copy: the outcome must outlive the list of
  // requests.
  const session::RequestResult& result;
  std::string name;
  std::string frame;
};

// The largest text is 6 characters, two numbers of 8 hex digits and a space between them, 23 in
// all, which with the closing null fills the 24 bytes exactly. A longer prefix needs a larger
// buffer. Group 0x40 with index 10 gives "frame 40 0a".
std::string FrameText(int group, int index) {
  char text[24];
  std::snprintf(text, sizeof text, "frame %02x %02x", group, index);
  return text;
}

std::vector<Request> UpdateRequests(const session::UpdateOutcome& outcome) {
  std::vector<Request> requests;
  // The language table takes four frames, so their range is written out; FrameText can name only
  // one.
  requests.push_back({outcome.language,
                      std::string(session::ReadStoreOf(protocol::ReadStore::Language).name),
                      "frames 30 00 to 30 03"});
  for (const session::SettingEntry& entry : session::CardTextTable()) {
    // The entry's index picks the result and is also the second number of the frame, so the text
    // with index 2 is reported as "frame 40 02".
    requests.push_back({outcome.cardTexts[static_cast<std::size_t>(entry.index)],
                        std::string(entry.name), FrameText(0x40, entry.index)});
  }
  requests.push_back({outcome.decode,
                      std::string(session::ReadStoreOf(protocol::ReadStore::CardDecode).name),
                      FrameText(0x50, 0)});
  return requests;
}

// Why a request failed, and what to do about it.
struct Cause {
  // A clause without capital or full stop, since it is placed after "incomplete: " or a similar
  // opening; the advice is one or more whole sentences that end the line.
  std::string what;
  std::string advice;
};

// The switch has no default, so a compiler that warns about unhandled values can point out a new
// SendResult. Sent is no failure and gives an empty cause.
Cause CauseOf(const Request& request, SendResult result, std::uint16_t featureReportLength) {
  const std::string supportedModel = "Attach a reader of the supported model.";
  switch (result) {
    case SendResult::Sent:
      break;
    case SendResult::Refused:
      // The frame is added in parentheses only when it is known; a stored report of a restore has
      // none.
      return {"the reader refused the " + request.name +
                  (request.frame.empty() ? "" : " (" + request.frame + ")"),
              "Check the reader's connection and run the command again."};
    case SendResult::ReaderLost:
      // The list of what was not written says which settings; it is in the settings' order,
      // not in the order they are sent, so no one of them is named as where the loss began.
      return {"the reader could not be found again during the command",
              "Attach the reader and run the command again."};
    case SendResult::SetupFailed:
      return {"the connection to the reader could not be prepared for the " + request.name,
              "Run the command again."};
    case SendResult::NoReportLength:
      return {"the reader reports no feature report length, so no command can be sent to it",
              supportedModel};
    // The fixed length in this text does not hold for display frames, so DescribeDisplayFailure
    // words this result itself and does not come here with it.
    case SendResult::ReportTooShort:
      return {"the reader's feature reports are " + std::to_string(featureReportLength) +
                  " bytes long, but its commands need 131 bytes",
              supportedModel};
    case SendResult::ReportTooLong:
      return {"the reader's feature reports are " + std::to_string(featureReportLength) +
                  " bytes long, longer than the stored reports it would be sent",
              supportedModel};
    case SendResult::BufferTooShort:
      return {"the reader's feature report length changed during the command",
              "Run the command again."};
  }
  return {};
}

// The requests that did not go through, by name.
std::string NotDone(const std::vector<Request>& requests) {
  std::string notDone;
  for (const Request& request : requests) {
    // A request without a result does not equal Sent either, so it is listed as not done.
    if (request.result == SendResult::Sent) continue;
    notDone += (notDone.empty() ? "" : ", ") + request.name;
  }
  return notDone;
}

// The most fundamental cause is told (session::MostFundamentalFailure); the first request of
// that kind names it.
Cause CauseOfFailure(const std::vector<Request>& requests, std::uint16_t featureReportLength) {
  // Copied in the order of the requests, so that the index found in the results also finds the
  // request.
  std::vector<session::RequestResult> results;
  for (const Request& request : requests) results.push_back(request.result);
  const std::optional<std::size_t> culprit = session::MostFundamentalFailure(results);
  // No request stands out as the culprit, so the failure is told as a reader that was lost.
  if (!culprit) {
    return {"the reader could not be found again", "Attach the reader and run the command again."};
  }
  const Request& request = requests[*culprit];
  return CauseOf(request, *request.result, featureReportLength);
}

// What to do when the reader is attached and refused a display command.
std::string RefusedWhileAttachedAdvice(protocol::DisplayAction action) {
  switch (session::DisplayActionOf(action).refusal) {
    case session::DisplayRefusal::PositionOffDisplay:
      return "The display has rows 0 and 1 and columns 0 to 19: give a position on it.";
    case session::DisplayRefusal::TextNotShown:
      return "Check the text (the display shows two rows of 20 characters) and run the command "
             "again.";
    case session::DisplayRefusal::NoDisplay:
      // Leaves the switch for the text below, which serves commands with nothing in their
      // arguments to correct.
      break;
  }
  return "The reader may have no character display; run the command again, and if it is refused "
         "again, use a reader with a display.";
}

// A reader that is attached but that this user cannot use: which node, why, and the fix.
std::string DescribeInaccessibleReader(const readerlink::InaccessibleReader& reader) {
  const std::string giveAccess = " " + std::string(session::PlatformAccessAdvice().grant);
  const session::InaccessibleReason reason = session::ReasonOf(reader);
  return "the " + ReaderModel() + " is attached at " + Quoted(reader.path) + ", but " +
         reason.clause + (reason.lacksAccess ? giveAccess : "") +
         "unplug the reader, plug it in again and run the command again.";
}

}  // namespace

std::string DescribeNoReader(const session::ConnectOutcome& outcome, const std::string& devicePath,
                             const session::HidInterfaceList& present) {
  if (outcome.result == session::ConnectResult::SetupFailed) {
    return "the connection to the reader could not be prepared (" + outcome.errorText +
           "). Run the command again.";
  }
  if (outcome.result == session::ConnectResult::NotAccessible && outcome.inaccessible) {
    return DescribeInaccessibleReader(*outcome.inaccessible);
  }
  if (!devicePath.empty()) return DescribePickedInterface(devicePath, present);
  // A reader is attached, but its connect step failed: say what is wrong with it.
  for (const session::HidInterfaceEntry& entry : present.interfaces) {
    if (entry.isReader) return DescribePickedInterface(entry.path, present);
  }
  const auto unopened = std::count_if(present.interfaces.begin(), present.interfaces.end(),
                                      [](const auto& entry) { return !entry.opened; });
  if (unopened > 0) {
    // Without permission to open an interface nobody can tell whether it is the reader.
    return "no " + ReaderModel() + " was found, and " + std::to_string(unopened) +
           " HID interface(s) could not be opened to see whether it is one. Check that you may "
           "use them (" +
           std::string(session::PlatformAccessAdvice().decidedBy) +
           "), then run the command again.";
  }
  return "no " + ReaderModel() + " was found. Attach the reader and run the command again." +
         kSeeDevices;
}

// keyCodeFile holds the problem found in the file, not the file: a value there means failure, even
// when every request was accepted.
bool UpdateComplete(const session::UpdateOutcome& outcome) {
  return outcome.AllAccepted() && !outcome.keyCodeFile;
}

std::string DescribeUpdateFailure(const session::UpdateOutcome& outcome) {
  const std::vector<Request> requests = UpdateRequests(outcome);
  std::string notWritten = NotDone(requests);
  Cause cause;
  // The file's problem is told before any failed request, because running the command again cannot
  // succeed until the file is corrected.
  if (outcome.keyCodeFile) {
    // The file was checked before sending; it changed before the session read it again.
    cause = {"the key code file failed when it was read again for sending: " +
                 DescribeKeyCodeFile(*outcome.keyCodeFile),
             "Correct the file and run the command again."};
    // Every request may have been accepted although the file failed; without this the text after
    // "not written: " would be empty.
    if (notWritten.empty()) notWritten = "the language table as the file describes it";
  } else {
    cause = CauseOfFailure(requests, outcome.featureReportLength);
  }
  return "update incomplete: " + cause.what + "; not written: " + notWritten + ". " + cause.advice;
}

std::string DescribeReadBackFailure(const session::ReadBackOutcome& outcome) {
  std::vector<Request> requests;
  for (const session::ReadStoreEntry& entry : session::ReadStoreTable()) {
    // A store is named by its group with index 0, whichever of its frames failed.
    requests.push_back({outcome.Read(entry.store).result, std::string(entry.name),
                        FrameText(protocol::RequestOf(entry.store).group, 0)});
  }
  const Cause cause = CauseOfFailure(requests, outcome.featureReportLength);
  return "read-back incomplete: " + cause.what + "; not read: " + NotDone(requests) + ". " +
         cause.advice;
}

std::string DescribeResendFailure(const session::ResendOutcome& outcome) {
  const std::string total = std::to_string(protocol::kStoredReportCount);
  // A restore has one result for the whole series, so the report that failed is the one after
  // those written: with 10 written it is "stored report 11 of 53".
  const Request report{outcome.result,
                       "stored report " + std::to_string(outcome.written + 1) + " of " + total, ""};
  const Cause cause = CauseOfFailure({report}, outcome.featureReportLength);
  // The count takes the place of NotDone here, as the single request above stands for the whole
  // series. Reports already written stay in the reader, hence the warning about mixed data.
  const std::string written =
      outcome.written == 0
          ? "nothing was written"
          : "written: " + std::to_string(outcome.written) + " of the " + total +
                " stored reports, so the reader may now hold a mix of its earlier data and the "
                "file's";
  return "restore incomplete: " + cause.what + "; " + written + ". " + cause.advice;
}

std::string DescribeKeysFailure(const session::KeysOutcome& outcome) {
  const auto key = static_cast<std::uint8_t>(outcome.key);
  std::vector<Request> requests;
  const std::string ofKey = " text of key " + std::to_string(outcome.key);
  // Only the layers the command asked for are listed; otherwise a layer nobody wanted to change
  // would be reported as not written.
  if (outcome.upperRequested) {
    requests.push_back(
        {outcome.upper, "upper-layer" + ofKey, FrameText(protocol::CMD_KEY_UP, key)});
  }
  if (outcome.lowerRequested) {
    requests.push_back(
        {outcome.lower, "lower-layer" + ofKey, FrameText(protocol::CMD_KEY_DOWN, key)});
  }
  const Cause cause = CauseOfFailure(requests, outcome.featureReportLength);
  return "keys incomplete: " + cause.what + "; not written: " + NotDone(requests) + ". " +
         cause.advice;
}

std::string DescribeDisplayFailure(const session::DisplayOutcome& outcome) {
  const std::string frame = FrameText(protocol::CMD_LCD, static_cast<int>(outcome.action));
  const std::string name(session::DisplayActionOf(outcome.action).name);
  Cause cause;
  // Handled before the other results because CauseOf would give the fixed length of the other
  // commands.
  if (outcome.request == SendResult::ReportTooShort) {
    // A display frame is as long as its text, so the length it needs varies.
    cause = {"the reader's feature reports are " + std::to_string(outcome.featureReportLength) +
                 " bytes long, too short for the " + name + " (" + frame + ")",
             outcome.action == protocol::DisplayAction::WriteText
                 ? "Shorten the text, or attach a reader of the supported model."
                 : "Attach a reader of the supported model."};
  } else if (outcome.request == SendResult::Sent) {
    // The frame went out; the reader's answer to a read did not come back.
    const Request answer{outcome.answer, "answer to the " + name, frame};
    cause = CauseOfFailure({answer}, outcome.featureReportLength);
  } else {
    // The request itself failed, so it is named directly, and the answer plays no part.
    cause = CauseOfFailure({{outcome.request, name, frame}}, outcome.featureReportLength);
  }
  // Checking the connection does not help a reader that is attached and refused what it was
  // asked.
  if (outcome.refusedWhileAttached) cause.advice = RefusedWhileAttachedAdvice(outcome.action);
  return "display command not carried out: " + cause.what + ". " + cause.advice;
}

}  // namespace cli
