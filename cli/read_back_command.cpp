// msrctl read-back [--out FILE] [--all --out DIR]: the reader's programmed data, read with the
// five read commands, printed in the programmed-data window's text form or kept in a file for
// `restore`; of several readers, one file each in a folder.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/json_text.h"
#include "cli/read_back_file.h"
#include "cli/reader_wording.h"
#include "fileio/safe_write.h"
#include "session/outcome_names.h"

namespace cli {

namespace {

// {"stores": ...}: the five stores as an object of their rows, each row in hex as the read-back
// file has it; null when not every report arrived.
Json StoresJson(const std::optional<protocol::ReadBackStores>& stores) {
  if (!stores) return Json{{"stores", nullptr}};
  Json json = Json::object();
  for (const session::ReadStoreEntry& entry : session::ReadStoreTable()) {
    Json rows = Json::array();
    for (const protocol::StoreRow& row : stores->Rows(entry.store)) rows.push_back(RowHex(row));
    json[std::string(entry.jsonKey)] = rows;
  }
  return Json{{"stores", json}};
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
    command
        .add_option("--out", file_,
                    "The read-back file to write (replaced when it exists); with several readers "
                    "the folder (made when missing) to write one file per reader into, named "
                    "after its device path: sim_reader01.readback, dev_hidraw3.readback. - "
                    "writes the file of one reader on standard output.")
        ->type_name("FILE|DIR");
    command.add_flag("--all", all_,
                     "Read every reader attached, one after another, each into a file of its own "
                     "in the folder --out names (or into the --json document): one line per "
                     "reader, then a summary.");
    AddJsonOption(command, "the stored reports as hex, or why they could not be read.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report && !file_.empty()) invocation.report->SetFile(file_);
    if (WorksOnSeveralReaders(invocation, all_)) return RunOnSeveral(invocation);
    const bool toOutput = IsStandardStream(file_);
    if (toOutput) RefuseJsonBesideStandardOutput(invocation, "read-back --out");
    if (!file_.empty() && !toOutput) invocation.reader.AddOutputFile("--out", file_);
    const session::ReadBackOutcome outcome = invocation.reader.Session().ReadBack();
    const std::optional<protocol::ReadBackStores> stores = outcome.CompleteStores();
    const Json json = StoresJson(stores);
    ReaderLine line =
        outcome.readerBusy
            ? BusyReaderLine(json)
            : ReaderLine{stores.has_value(),
                         stores ? std::string() : DescribeReadBackFailure(outcome), json};
    // The file is written before the reader's result is told, so the result says whether it was.
    if (stores && toOutput) {
      invocation.console.out << FormatReadBackFile(*stores);
    } else if (stores && !file_.empty()) {
      if (const auto failure = fileio::WriteFileSafely(file_, FormatReadBackFile(*stores))) {
        line.succeeded = false;
        line.status = kExitFileProblem;
        line.text = DescribeNotWritten(file_, failure->reason) + ".";
      }
    }
    line = ReportOneReader(invocation, std::move(line));
    if (!line.succeeded) throw CommandFailure(line.status, line.text);
    if (file_.empty()) {
      if (invocation.report) return kExitSuccess;
      for (const session::ReadStoreEntry& entry : session::ReadStoreTable()) {
        invocation.console.out << entry.fileLabel << ":"
                               << protocol::AnswersText(outcome.Read(entry.store).answers) << "\n";
      }
      return kExitSuccess;
    }
    if (invocation.report || toOutput) return kExitSuccess;
    invocation.confirm << "Read the reader's " << protocol::kStoredReportCount
                       << " stored reports into \"" << file_ << "\".\n";
    return kExitSuccess;
  }

 private:
  int RunOnSeveral(Invocation& invocation) {
    if (file_.empty() && !invocation.report) {
      throw CommandFailure(kExitUsage,
                           "read-back of several readers writes one file per reader: name their "
                           "folder with --out DIR (or print them with --json).");
    }
    if (IsStandardStream(file_)) {
      throw CommandFailure(kExitUsage,
                           "read-back of several readers writes one file per reader into a "
                           "folder: --out - is for one reader.");
    }
    if (!file_.empty()) MakeOutputFolder();
    std::vector<std::string> used;
    const auto readBack = [&](session::ReaderSession& session) {
      const session::ReadBackOutcome outcome = session.ReadBack();
      const std::optional<protocol::ReadBackStores> stores = outcome.CompleteStores();
      Json json = StoresJson(stores);
      if (!stores) return ReaderLine{false, DescribeReadBackFailure(outcome), json};
      if (file_.empty()) return ReaderLine{true, "read", json};
      const std::string file = ReaderFile(session.Link().OpenedPath(), used);
      json["file"] = JsonText(file);
      invocation.reader.RefuseStateFileAsOutput("--out", file);
      if (const auto failure = fileio::WriteFileSafely(file, FormatReadBackFile(*stores))) {
        // As read-back of this reader alone ends: a file that could not be written.
        return ReaderLine{false, "read, but " + DescribeNotWritten(file, failure->reason), json,
                          kExitFileProblem};
      }
      return ReaderLine{true,
                        "read " + std::to_string(protocol::kStoredReportCount) +
                            " stored reports into \"" + file + "\"",
                        json};
    };
    return RunOnEveryReader(invocation, file_.empty() ? "read" : "read into \"" + file_ + "\"",
                            readBack);
  }

  void MakeOutputFolder() const {
    std::error_code error;
    std::filesystem::create_directories(file_, error);
    std::error_code unknown;
    if (!std::filesystem::is_directory(file_, unknown)) {
      throw CommandFailure(kExitFileProblem,
                           "read-back of several readers writes one file per reader into the "
                           "folder --out names, but \"" +
                               file_ + "\" is not a folder and could not be made one" +
                               (error ? " (" + error.message() + ")" : "") + ". Nothing was read.");
    }
  }

  // The file of the reader at `path` in the --out folder: its path with each character that a
  // file name should not hold as "_", made unique among the names `used` so far.
  std::string ReaderFile(const std::string& path, std::vector<std::string>& used) const {
    std::string name;
    for (const char c : path) {
      const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
      // Other characters at the front are dropped and later ones become "_": "/dev/hidraw3" gives
      // "dev_hidraw3". The cast matters because isalnum is undefined for negative char values.
      if (plain || !name.empty()) name += plain ? c : '_';
    }
    // A path without a single letter, digit, hyphen or dot leaves nothing, so a fixed name stands
    // in.
    const std::string base = name.empty() ? "reader" : name;
    name = base;
    // Different paths can give the same name: "/dev/a_b" and "/dev/a/b" both become "dev_a_b", and
    // the second is then called "dev_a_b-2".
    for (int count = 2; std::find(used.begin(), used.end(), name) != used.end(); ++count) {
      name = base + "-" + std::to_string(count);
    }
    used.push_back(name);
    return (std::filesystem::path(file_) / (name + ".readback")).string();
  }

  std::string file_;
  bool all_ = false;
};

}  // namespace

// The class is local to this source file, so other code can create the command only through this
// function.
std::unique_ptr<Command> MakeReadBackCommand() {
  return std::make_unique<ReadBackCommand>();
}

}  // namespace cli
