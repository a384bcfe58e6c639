#include "cli/every_reader.h"

#include <vector>

#include "build_config.h"
#include "cli/command_failure.h"
#include "cli/exit_status.h"
#include "cli/reader_wording.h"
#include "session/reader_fleet.h"

namespace cli {

void RefuseDevicePathWithAll(const Invocation& invocation) {
  if (!invocation.reader.Options().devicePath.empty()) {
    throw CommandFailure(kExitUsage,
                         "--all works on every reader attached, --device PATH on one: give only "
                         "one of them.");
  }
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
  if (readers.paths.empty()) {
    throw CommandFailure(kExitNoReader, DescribeNoReader({}, "", readers.present));
  }

  std::vector<std::string> failed;
  session::VisitReaders(host, {}, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID,
                        readers.paths,
                        [&](const std::string& path, session::ReaderSession& session,
                            const session::ConnectOutcome& connect) {
                          ReaderLine line;
                          int status = kExitReaderFailed;
                          if (connect.result == session::ConnectResult::Found) {
                            line = command(session);
                          } else {
                            line.text = DescribeNoReader(connect, path, readers.present);
                            status = kExitNoReader;
                          }
                          if (!line.succeeded) failed.push_back(path);
                          if (invocation.report) {
                            invocation.report->AddReader(
                                path, line.json, line.succeeded ? kExitSuccess : status, line.text);
                          } else {
                            invocation.console.out << path << ": " << line.text << "\n";
                          }
                        });

  const std::size_t total = readers.paths.size();
  const std::string counts =
      done + ": " + std::to_string(total - failed.size()) + " of " + std::to_string(total);
  // Interfaces after the last one listed may have been readers.
  const std::string incomplete =
      readers.present.enumerationFailed
          ? " The system failed to give the HID interfaces after these, so readers may have been "
            "left out; run the command again."
          : "";
  if (!failed.empty()) {
    std::string paths;
    for (const std::string& path : failed) paths += (paths.empty() ? "" : ", ") + path;
    throw CommandFailure(
        kExitReaderFailed,
        "readers " + counts + "; not: " + paths +
            (invocation.report ? ". Their entries say why" : ". Their lines say why") +
            "; run the command again on one of them with --device PATH instead of "
            "--all." +
            incomplete);
  }
  if (!incomplete.empty())
    throw CommandFailure(kExitNoReader, "readers " + counts + "." + incomplete);
  if (!invocation.report) invocation.console.out << "Readers " << counts << ".\n";
  return kExitSuccess;
}

void ReportOneReader(Invocation& invocation, const ReaderLine& line) {
  if (!invocation.report) return;
  invocation.report->AddReader(invocation.reader.ReaderPath(), line.json,
                               line.succeeded ? kExitSuccess : kExitReaderFailed, line.text);
}

}  // namespace cli
