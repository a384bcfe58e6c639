#pragma once

// How the window tells the operator what a reader command did: the command's fixed message
// ("MSR Updated.", "Language updated.", "Keyboard updated.", "Data updated.") only when every
// request was accepted; otherwise what was not written or read, why, and what to do. Every text
// fits the information line, which holds only characters of the single-byte code page.

#include <chrono>
#include <cstdint>
#include <string>

#include "readerlink/reader_connection.h"
#include "session/display_preview.h"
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
OutcomeText DescribeReadBack(const session::ReadBackOutcome& outcome);
OutcomeText DescribeResend(const session::ResendOutcome& outcome);
OutcomeText DescribeKeys(const session::KeysOutcome& outcome);
// A display command that was carried out gives an empty text and no warning: the display
// commands write nothing to the information line then.
OutcomeText DescribeDisplay(const session::DisplayOutcome& outcome);
// What the tools window's status line says of a display command that was carried out.
std::string DescribeDisplayDone(const protocol::DisplayCommand& command);

// The warning for a command that found the reader at `readerPath` held by another command all
// through the wait `waited`: nothing was sent.
std::string ReaderBusyMessage(const std::string& readerPath, std::chrono::milliseconds waited);

// The message for a reader whose feature reports are too short for the frames (0 included).
std::string ReportTooShortMessage(int length);

// The warning for a reader that is attached but that this user cannot use: its node, why, and
// how to give access.
std::string InaccessibleReaderMessage(const readerlink::InaccessibleReader& reader);

// The trace file (MSR_TRACE_FILE) that cannot be written, for the information line ("No trace:
// it is a named pipe, ..."); the program goes on without it, and the console names the file.
std::string TraceProblemInfo(const std::string& reason);
// The same for the console, with the file's path.
std::string TraceProblemConsoleMessage(const std::string& traceFile, const std::string& reason);

// What the tools window says beneath the display box: that the display shows the text as the box
// does, or from which character it shows it otherwise (the window then shows the two rows).
std::string DisplayPreviewNote(const session::DisplayPreview& preview);

// The information line during the reader search, before the `examined`-th of `total`
// interfaces: "Looking for the reader: interface 3 of 9".
std::string SearchProgressInfo(int examined, int total);

// The information line while the reader is attached but not accessible.
inline constexpr const char* kReaderNotAccessibleInfo = "Reader found but not accessible";

// The reader tools window's status line after a search that found no reader: why its controls
// are grey and what to do.
inline constexpr const char* kToolsNoReaderStatus =
    "No reader found, so these controls are off. Attach the reader and press \"Refresh\" in the "
    "main window.";

// The refusal of a command started before any reader was found.
inline constexpr const char* kNoReaderYetMessage =
    "No reader connected yet. Attach the reader and press \"Refresh\".";

}  // namespace app
