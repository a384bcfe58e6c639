// msrctl restore FILE [--all]: writes a read-back file to the reader (or every reader attached),
// all 53 reports byte for byte, so that `read-back --out` on one reader and `restore` on others
// clone it.

#include <string>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/read_back_file.h"
#include "cli/reader_wording.h"
#include "keytext/file_bytes.h"

namespace cli {

namespace {

// A record line holds about 280 bytes; a line far longer ends the reading.
constexpr std::size_t kMaxRecordLength = 1024;

class RestoreCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "restore",
        "Write a file of \"msrctl read-back --out\" to the reader: its 53 stored reports, byte "
        "for byte, in the order they were read. The file is checked in full first; a file with "
        "a fault is refused and nothing is sent.");
    command.add_option("FILE", file_, "The read-back file; - reads standard input.")->required();
    command.add_flag("--all", all_,
                     "Write the file to every reader attached, one after another: one line per "
                     "reader, then a summary. A reader that fails does not stop the others.");
    AddJsonOption(command, "per reader how many reports were written, or why not.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report) invocation.report->SetFile(file_);
    const bool several = WorksOnSeveralReaders(invocation, all_);
    const protocol::ReadBackStores stores = ReadFile();
    const auto restore = [&stores](session::ReaderSession& session) {
      const session::ResendOutcome outcome = session.Resend(stores);
      const Json json{{"reportsWritten", outcome.written}};
      if (outcome.readerBusy) return BusyReaderLine(json);
      if (!outcome.AllAccepted()) return ReaderLine{false, DescribeResendFailure(outcome), json};
      return ReaderLine{
          true, "wrote the " + std::to_string(protocol::kStoredReportCount) + " stored reports",
          json};
    };
    if (several) return RunOnEveryReader(invocation, "restored from \"" + file_ + "\"", restore);
    const ReaderLine line = ReportOneReader(invocation, restore(invocation.reader.Session()));
    if (!line.succeeded) throw CommandFailure(line.status, line.text);
    if (invocation.report) return kExitSuccess;
    invocation.confirm << "Wrote the " << protocol::kStoredReportCount << " stored reports of \""
                       << file_ << "\" to the reader.\n";
    return kExitSuccess;
  }

 private:
  protocol::ReadBackStores ReadFile() const {
    // The first line, the records and one line more, which tells a file that goes on too long.
    std::string error;
    const std::optional<std::string> text =
        keytext::ReadLeadingLines(file_, keytext::LineBreak::LineFeed,
                                  protocol::kStoredReportCount + 2, kMaxRecordLength, error);
    if (!text) throw CommandFailure(kExitFileProblem, DescribeReadBackFileUnreadable(error));
    protocol::ReadBackStores stores;
    if (const auto problem = ParseReadBackFile(*text, stores)) {
      throw CommandFailure(kExitFileProblem, DescribeReadBackFileProblem(file_, problem->lineNumber,
                                                                         problem->reason));
    }
    return stores;
  }

  std::string file_;
  bool all_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeRestoreCommand() {
  return std::make_unique<RestoreCommand>();
}

}  // namespace cli
