#pragma once

// A command run on every attached reader (--all), or on the readers --device names when it is
// given more than once: the readers one after another, each through a session of its own, one
// line per reader on standard output and a summary at the end. A reader that fails does not stop
// the others.

#include <functional>
#include <string>

#include "cli/command.h"
#include "session/reader_session.h"

namespace cli {

// What a command did on one reader, as its line says it after the reader's path.
struct ReaderLine {
  bool succeeded = false;
  std::string text;
  // The command's own members of the reader's entry in the JSON document (--json).
  std::string json;
};

// Runs `command` on every attached reader in enumeration order (or on the --device readers in the
// order given), prints "PATH: text" for each, and
// then the summary "Readers <done>: N of N." on standard output when every reader succeeded; with
// --json each reader becomes an entry of the document instead, and no summary is printed.
// Otherwise throws CommandFailure with the summary and the paths of the readers that did not
// (status kExitReaderFailed), or, when there is no reader, saying so (kExitNoReader).
// `done` says what a reader that succeeded did: "updated from \"office.map\"". The caller has
// checked its files and asked WorksOnSeveralReaders first.
int RunOnEveryReader(Invocation& invocation, const std::string& done,
                     const std::function<ReaderLine(session::ReaderSession&)>& command);

// The result of a command on the one reader of the invocation's session (without --all): with
// --json, the reader's entry; otherwise nothing, as the command phrases its own outcome.
void ReportOneReader(Invocation& invocation, const ReaderLine& line);

// Whether the command works on several readers: with --all (`all`), or with --device given more
// than once. Refuses --device next to --all, and a path given twice (status kExitUsage), before
// anything else is done.
bool WorksOnSeveralReaders(const Invocation& invocation, bool all);

}  // namespace cli
