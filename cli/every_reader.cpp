#include "cli/every_reader.h"

#include <algorithm>
#include <vector>

#include "build_config.h"
#include "cli/command_failure.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/reader_wording.h"
#include "session/reader_fleet.h"

namespace cli {

namespace {

// The line of a reader once what the command did to it is kept: a reader whose result could not
// be kept has failed, with the file's status and message.
ReaderLine KeptLine(Invocation& invocation, const std::string& path, ReaderLine line) {
  if (line.readerBusy) {
    line.text = DescribeReaderBusy(path, invocation.reader.ReaderWaitLimit());
    return line;
  }
  const std::optional<fileio::Failure> problem = invocation.reader.KeepReader(path);
  if (!problem) return line;
  line.text = line.succeeded ? problem->reason : line.text + " " + problem->reason;
  line.succeeded = false;
  line.status = kExitFileProblem;
  return line;
}

}  // namespace

// The text stays empty until KeptLine fills it in, so this line must pass through there before it
// is told.
ReaderLine BusyReaderLine(std::string json) {
  return ReaderLine{false, {}, std::move(json), kExitFileProblem, true};
}

void RefuseBusyReader(Invocation& invocation, bool readerBusy) {
  if (!readerBusy) return;
  throw CommandFailure(kExitFileProblem, DescribeReaderBusy(invocation.reader.ReaderPath(),
                                                            invocation.reader.ReaderWaitLimit()));
}

bool WorksOnSeveralReaders(const Invocation& invocation, bool all) {
  const std::vector<std::string>& paths = invocation.reader.Options().devicePaths;
  if (all && !paths.empty()) {
    throw CommandFailure(kExitUsage,
                         "--all works on every reader attached, --device PATH on the readers it "
                         "names: give only one of them.");
  }
  for (auto path = paths.begin(); path != paths.end(); ++path) {
    // Searches only the paths before this one, so for A, B, A the third finds the first and is
    // refused. The comparison is of the text as typed.
    if (std::find(paths.begin(), path, *path) != path) {
      throw CommandFailure(kExitUsage, "--device " + *path +
                                           " is given twice; name each reader once. Nothing was "
                                           "sent to a reader.");
    }
  }
  // A single --device gives false, and the command then uses the invocation's own session.
  return all || paths.size() > 1;
}

int RunOnEveryReader(Invocation& invocation, const std::string& done,
                     const std::function<ReaderLine(session::ReaderSession&)>& command) {
  const std::shared_ptr<hidhost::HidHost>& host = invocation.reader.SharedHost();
  const session::AttachedReaders readers = session::FindAttachedReaders(
      *host, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID);
  if (readers.present.listFailed) {
    throw CommandFailure(kExitNoReader,
                         "the system did not give the list of HID interfaces. Run the command "
                         "again.");
  }
  // The readers --device names, or every reader attached.
  const std::vector<std::string>& named = invocation.reader.DevicePaths();
  const std::vector<std::string>& paths = named.empty() ? readers.paths : named;
  if (paths.empty()) {
    throw CommandFailure(kExitNoReader, DescribeNoReader({}, "", readers.present));
  }

  std::vector<std::string> failed;
  int failedStatus = kExitReaderFailed;
  session::VisitReaders(host, invocation.reader.Hooks(), buildconfig::READER_VENDOR_ID,
                        buildconfig::READER_PRODUCT_ID, paths,
                        [&](const std::string& path, session::ReaderSession& session,
                            const session::ConnectOutcome& connect) {
                          ReaderLine line;
                          if (connect.result == session::ConnectResult::Found) {
                            line = KeptLine(invocation, path, command(session));
                          } else {
                            line.text = DescribeNoReader(connect, path, readers.present);
                            line.status = kExitNoReader;
                          }
                          if (!line.succeeded) failed.push_back(path);
                          if (line.status == kExitFileProblem) failedStatus = kExitFileProblem;
                          if (invocation.report) {
                            invocation.report->AddReader(
                                path, line.json, line.succeeded ? kExitSuccess : line.status,
                                line.text);
                          } else {
                            invocation.console.out << path << ": " << line.text << "\n";
                          }
                        });

  const std::size_t total = paths.size();
  const std::string counts =
      done + ": " + std::to_string(total - failed.size()) + " of " + std::to_string(total);
  // Interfaces after the last one listed may have been readers.
  const std::string incomplete =
      readers.present.enumerationFailed && named.empty()
          ? " The system failed to give the HID interfaces after these, so readers may have been "
            "left out; run the command again."
          : "";
  if (!failed.empty()) {
    std::string paths;
    for (const std::string& path : failed) paths += (paths.empty() ? "" : ", ") + path;
    throw CommandFailure(
        failedStatus,
        "readers " + counts + "; not: " + paths +
            (invocation.report ? ". Their entries say why" : ". Their lines say why") +
            (named.empty() ? "; run the command again on one of them with --device PATH "
                             "instead of --all."
                           : "; run the command again on them.") +
            incomplete);
  }
  if (!incomplete.empty())
    throw CommandFailure(kExitNoReader, "readers " + counts + "." + incomplete);
  if (!invocation.report) invocation.console.out << "Readers " << counts << ".\n";
  return kExitSuccess;
}

// Does not throw for a failed line; the returned line carries the final text and status.
ReaderLine ReportOneReader(Invocation& invocation, ReaderLine line) {
  line = KeptLine(invocation, invocation.reader.ReaderPath(), std::move(line));
  if (invocation.report) {
    invocation.report->AddReader(invocation.reader.ReaderPath(), line.json,
                                 line.succeeded ? kExitSuccess : line.status, line.text);
  }
  return line;
}

}  // namespace cli
