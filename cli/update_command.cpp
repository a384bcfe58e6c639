// msrctl update FILE.map [--key-file FILE.key] [--all]: what the window's "Update" sends for the
// settings that loading FILE.map gives, once both files have been checked in full; to one reader,
// or with --all to every reader attached.

#include <optional>
#include <string>
#include <vector>

#include "cli/check_wording.h"
#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/json_text.h"
#include "cli/reader_wording.h"
#include "session/outcome_names.h"
#include "session/setting_table.h"
#include "session/update_files.h"

namespace cli {

namespace {

// The JSON member that names what the reader accepted, by the names verify gives the settings.
Json WrittenJson(const session::UpdateOutcome& outcome) {
  // Any result other than Sent leaves the setting out of the list, whatever the reason was.
  const auto sent = [](const session::RequestResult& result) {
    return result == protocol::SendResult::Sent;
  };
  // Each store is looked at by itself, so an update that broke off halfway still lists what the
  // reader had accepted by then.
  Json names = Json::array();
  if (sent(outcome.language)) {
    names.push_back(session::SettingOf(session::SettingKind::LanguageTable, 0).name);
  }
  for (const session::SettingEntry& entry : session::CardTextTable()) {
    // The entry's index picks its result in `cardTexts`, so the names stay right even if the table
    // is put in another order.
    if (sent(outcome.cardTexts[static_cast<std::size_t>(entry.index)])) {
      names.push_back(entry.name);
    }
  }
  if (sent(outcome.decode)) {
    names.push_back(session::ReadStoreOf(protocol::ReadStore::CardDecode).name);
  }
  return Json{{"written", names}};
}

// Describe must run before parsing and Run after it: the parser fills the members through the
// references Describe hands over, and Run reads them.
class UpdateCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "update",
        "Send a settings file to the reader as the window's \"Update\" does: the keyboard "
        "layout table, the " +
            CardTextsWording() +
            " and the decode settings. Both files are checked in full first; a file that does "
            "not load completely is refused and nothing is sent.");
    command.add_option("FILE.map", settingsFile_, "The settings file; - reads standard input.")
        ->required();
    // The option is kept because its count, not the text in keyCodeFile_, tells Run whether a key
    // code file was named.
    keyCodeFileOption_ =
        command
            .add_option("--key-file", keyCodeFile_,
                        "The key code file of the \"Others\" layout, needed when " +
                            LayoutChoiceLine() +
                            " of the settings file selects it (accepted and not read for "
                            "\"English\").")
            ->type_name("FILE.key");
    command.add_flag("--all", all_,
                     "Update every reader attached, one after another: one line per reader, "
                     "then a summary. A reader that fails does not stop the others.");
    AddJsonOption(command, "per reader what was written, or why not.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report) invocation.report->SetFile(settingsFile_);
    const bool several = WorksOnSeveralReaders(invocation, all_);
    const bool keyCodeFileNamed = keyCodeFileOption_->count() > 0;
    // Standard input can be read through only once, so it cannot supply both files; this is
    // settled before either is opened.
    if (keyCodeFileNamed && IsStandardStream(settingsFile_) && IsStandardStream(keyCodeFile_)) {
      throw CommandFailure(kExitUsage, DescribeBothOnStandardInput());
    }
    // The files are checked once, before anything is sent, and the same result serves each reader.
    // With --all, a bad file therefore stops the command before the first reader is touched.
    const session::UpdateFiles files = session::CheckUpdateFiles(
        settingsFile_, keyCodeFileNamed ? std::optional(keyCodeFile_) : std::nullopt);
    if (files.result != session::UpdateFilesResult::Ready) {
      throw CommandFailure(kExitFileProblem, DescribeUpdateFilesProblem(files, settingsFile_));
    }
    // Holds `files` by reference, which is sound because both ways of using it below finish before
    // Run returns.
    const auto update = [&files](session::ReaderSession& session) {
      const session::UpdateOutcome outcome = session.Update(files.settings, files.languageTable);
      // Busy is tested before completeness, so that a busy reader gets its own line and not the
      // wording of a failed update. All three outcomes carry WrittenJson, so the report names what
      // was accepted on failure too.
      if (outcome.readerBusy) return BusyReaderLine(WrittenJson(outcome));
      if (!UpdateComplete(outcome)) {
        return ReaderLine{false, DescribeUpdateFailure(outcome), WrittenJson(outcome)};
      }
      return ReaderLine{true, "updated: " + UpdateWording(), WrittenJson(outcome)};
    };
    if (several) {
      return RunOnEveryReader(invocation, "updated from \"" + settingsFile_ + "\"", update);
    }
    // The line passes through ReportOneReader before the throw, so a failed update reaches it as
    // well as a successful one.
    const ReaderLine line = ReportOneReader(invocation, update(invocation.reader.Session()));
    if (!line.succeeded) throw CommandFailure(line.status, line.text);
    // With a JSON report the confirming sentence is left out.
    if (invocation.report) return kExitSuccess;
    invocation.confirm << "Updated the reader from \"" << settingsFile_ << "\": " << UpdateWording()
                       << ".\n";
    return kExitSuccess;
  }

 private:
  std::string settingsFile_;
  std::string keyCodeFile_;
  // Null until Describe sets it; Run uses it without a test.
  CLI::Option* keyCodeFileOption_ = nullptr;
  bool all_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeUpdateCommand() {
  return std::make_unique<UpdateCommand>();
}

}  // namespace cli
