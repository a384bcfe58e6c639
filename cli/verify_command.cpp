// msrctl verify FILE.map [--key-file FILE.key] [--all]: reads the reader (or every reader
// attached) back and says whether it holds what `update` of the file would write, naming each
// setting that differs. Nothing is written to a reader.

#include <optional>
#include <string>

#include "cli/check_wording.h"
#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/reader_wording.h"
#include "session/reader_check.h"
#include "session/update_files.h"

namespace cli {

namespace {

class VerifyCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "verify",
        "Read the reader back and say whether it holds what \"msrctl update\" of the settings "
        "file would write: the keyboard layout table, the " +
            CardTextsWording() +
            " and the decode settings. Each setting that differs is named with the file's value "
            "and the reader's. Nothing is written to the reader. Exit status 5 when a reader "
            "holds other settings, 1 when one cannot be read in full.");
    command.add_option("FILE.map", settingsFile_, "The settings file; - reads standard input.")
        ->required();
    keyCodeFileOption_ =
        command
            .add_option("--key-file", keyCodeFile_,
                        "The key code file of the \"Others\" layout, needed when " +
                            LayoutChoiceLine() + " of the settings file selects it.")
            ->type_name("FILE.key");
    command.add_flag("--all", all_,
                     "Check every reader attached, one after another: one line per reader, then "
                     "a summary.");
    AddJsonOption(command,
                  "per reader each setting that differs, with the file's value and the "
                  "reader's.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report) invocation.report->SetFile(settingsFile_);
    const bool several = WorksOnSeveralReaders(invocation, all_);
    const bool keyCodeFileNamed = keyCodeFileOption_->count() > 0;
    if (keyCodeFileNamed && IsStandardStream(settingsFile_) && IsStandardStream(keyCodeFile_)) {
      throw CommandFailure(kExitUsage, DescribeBothOnStandardInput());
    }
    const session::UpdateFiles files = session::CheckUpdateFiles(
        settingsFile_, keyCodeFileNamed ? std::optional(keyCodeFile_) : std::nullopt);
    if (files.result != session::UpdateFilesResult::Ready) {
      throw CommandFailure(kExitFileProblem, DescribeUpdateFilesProblem(files, settingsFile_));
    }
    const auto check = [&files](session::ReaderSession& session) {
      const session::CheckOutcome outcome =
          session::CheckReader(session, files.settings, files.languageTable);
      const Json json{{"differences", DifferencesJson(outcome.differences)}};
      if (outcome.readBack.readerBusy) return BusyReaderLine(json);
      if (!outcome.readBack.AllAccepted()) {
        return ReaderLine{false, DescribeReadBackFailure(outcome.readBack), json};
      }
      if (!outcome.differences.empty()) {
        return ReaderLine{false, "differs: " + DescribeDifferences(outcome.differences), json,
                          kExitReaderDiffers};
      }
      return ReaderLine{true, "matches: " + UpdateWording(), json};
    };
    const std::string file = "\"" + settingsFile_ + "\"";
    if (several) return RunOnEveryReader(invocation, "that match " + file, check);

    const ReaderLine line = ReportOneReader(invocation, check(invocation.reader.Session()));
    if (line.readerBusy) throw CommandFailure(line.status, line.text);
    if (!line.succeeded) {
      throw CommandFailure(line.status, "the reader does not match " + file + ": " + line.text);
    }
    if (invocation.report) return kExitSuccess;
    invocation.confirm << "The reader matches " << file << ": " << UpdateWording() << ".\n";
    return kExitSuccess;
  }

 private:
  std::string settingsFile_;
  std::string keyCodeFile_;
  CLI::Option* keyCodeFileOption_ = nullptr;
  bool all_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeVerifyCommand() {
  return std::make_unique<VerifyCommand>();
}

}  // namespace cli
