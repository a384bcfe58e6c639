#pragma once

// A command run on every attached reader (--all), or on the readers --device names when it is
// given more than once: the readers one after another, each through a session of its own, one
// line per reader on standard output and a summary at the end. A reader that fails does not stop
// the others.

#include <functional>
#include <string>

#include "cli/command.h"
#include "cli/exit_status.h"
#include "cli/json_text.h"
#include "session/reader_session.h"

namespace cli {

// What a command did on one reader, as its line says it after the reader's path.
struct ReaderLine {
  bool succeeded = false;
  std::string text;
  // The command's own members of the reader's entry in the JSON document (--json), an object.
  Json json = Json::object();
  // The exit status of a reader that failed, as the command on that reader alone would end.
  int status = kExitReaderFailed;
  // Another command held the reader all through the wait; the text is then filled in with its
  // path.
  bool readerBusy = false;
};

// The line of a reader that another command held all through the wait: nothing was sent.
ReaderLine BusyReaderLine(Json json);

// Throws CommandFailure (kExitFileProblem) naming the invocation's reader when `readerBusy`.
void RefuseBusyReader(Invocation& invocation, bool readerBusy);

// Runs `command` on every attached reader in enumeration order (or on the --device readers in the
// order given), prints "PATH: text" for each, and
// then the summary "Readers <done>: N of N." on standard output when every reader succeeded; with
// --json each reader becomes an entry of the document instead, and no summary is printed.
// Otherwise throws CommandFailure with the summary and the paths of the readers that did not
// (the worst of theirs: kExitFileProblem, then kExitReaderFailed for a reader that failed or could
// not be opened, then kExitReaderDiffers), or, when there is no reader, saying so
// (kExitNoReader). Each reader's line is written as it finishes; with --quiet only the lines of
// readers that failed. Each reader's result
// is kept (ReaderAccess::KeepReader) before its line is told, so the line says whether it was.
// `done` says what a reader that succeeded did: "updated from \"office.map\"". The caller has
// checked its files and asked WorksOnSeveralReaders first.
int RunOnEveryReader(Invocation& invocation, const std::string& done,
                     const std::function<ReaderLine(session::ReaderSession&)>& command);

// The result of a command on the one reader of the invocation's session (without --all), once
// what it did to the reader is kept: with --json, the reader's entry; otherwise nothing, as the
// command phrases its own outcome. Returns the line as told: failed when the result could not be
// kept.
ReaderLine ReportOneReader(Invocation& invocation, ReaderLine line);

// Whether the command works on several readers: with --all (`all`), or with --device given more
// than once. Refuses --device next to --all, and a path given twice (status kExitUsage), before
// anything else is done.
bool WorksOnSeveralReaders(const Invocation& invocation, bool all);

}  // namespace cli
