// msrctl read-back [--out FILE]: the reader's programmed data, read with the five read commands,
// printed in the programmed-data window's text form or kept in a file for `restore`.

#include <string>
#include <vector>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/json_text.h"
#include "cli/read_back_file.h"
#include "cli/reader_wording.h"
#include "fileio/safe_write.h"

namespace cli {

namespace {

// The five stores as a JSON object of their rows, each row in hex as the read-back file has it.
std::string StoresJson(const protocol::ReadBackStores& stores) {
  std::string json = "{";
  for (const protocol::ReadStore store : protocol::kReadStores) {
    std::vector<std::string> rows;
    for (const protocol::StoreRow& row : stores.Rows(store))
      rows.push_back(JsonString(RowHex(row)));
    json += (json.size() > 1 ? ", " : "") + JsonString(StoreLabel(store)) + ": " + JsonList(rows);
  }
  return json + "}";
}

class ReadBackCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "read-back",
        "Read the reader's programmed data: lower- and upper-layer key texts, language table, "
        "card texts and decode settings. Prints one line per store, its answers as decimal "
        "bytes as the window shows them; with --out, writes the 53 reports to FILE for "
        "\"msrctl restore\" instead. Nothing is printed or written unless every report arrived.");
    command.add_option("--out", file_, "The read-back file to write (replaced when it exists).")
        ->type_name("FILE");
    command.add_flag("--json", json_,
                     "Print the results as one JSON document: the stored reports as hex, or why "
                     "they could not be read.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (!file_.empty()) invocation.reader.AddOutputFile("--out", file_);
    if (json_) invocation.report.emplace("read-back", file_);
    const session::ReadBackOutcome outcome = invocation.reader.Session().ReadBack();
    const std::optional<protocol::ReadBackStores> stores = outcome.CompleteStores();
    const std::string json = "\"stores\": " + (stores ? StoresJson(*stores) : "null");
    ReaderLine line =
        outcome.readerBusy
            ? BusyReaderLine(json)
            : ReaderLine{stores.has_value(),
                         stores ? std::string() : DescribeReadBackFailure(outcome), json};
    // The file is written before the reader's result is told, so the result says whether it was.
    if (stores && !file_.empty()) {
      if (const auto failure = fileio::WriteFileSafely(file_, FormatReadBackFile(*stores))) {
        line.succeeded = false;
        line.status = kExitFileProblem;
        line.text = "\"" + file_ + "\" could not be written: " + *failure + ".";
      }
    }
    line = ReportOneReader(invocation, std::move(line));
    if (!line.succeeded) throw CommandFailure(line.status, line.text);
    if (file_.empty()) {
      if (invocation.report) return kExitSuccess;
      for (const protocol::ReadStore store : protocol::kReadStores) {
        invocation.console.out << StoreLabel(store) << ":"
                               << protocol::AnswersText(outcome.Read(store).answers) << "\n";
      }
      return kExitSuccess;
    }
    if (invocation.report) return kExitSuccess;
    invocation.console.out << "Read the reader's " << protocol::kStoredReportCount
                           << " stored reports into \"" << file_ << "\".\n";
    return kExitSuccess;
  }

 private:
  std::string file_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeReadBackCommand() {
  return std::make_unique<ReadBackCommand>();
}

}  // namespace cli
