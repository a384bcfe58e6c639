// msrctl export OUT.map [--key-file OUT.key] [--force]: the reader's settings written as a
// settings file, as the window's "Save Settings" writes one, and for a keyboard layout other than
// English the key code file of its table; "update" of the files writes what the reader holds, so
// "verify" of them finds no difference.

#include <filesystem>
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
#include "fileio/safe_write.h"
#include "keytext/key_code_file.h"
#include "session/settings_export.h"
#include "session/settings_file_io.h"

namespace cli {

namespace {

class ExportCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "export",
        "Read the reader back and write its settings as a settings file, as the window's \"Save "
        "Settings\" writes one: the " +
            CardTextsWording() + ", the decode settings and the keyboard layout (" +
            LayoutChoiceLine() +
            ": 0 English, 1 Others). When "
            "the reader holds a layout other than English, its table is written as a key code "
            "file too, and the settings file is used with it: \"msrctl verify OUT.map --key-file "
            "OUT.key\" then finds no difference. The encryption lines, which the reader does not "
            "report, are those of save-defaults. A reader whose memory a settings file cannot "
            "carry (a text longer than its box, a lone CR, ...) is refused, naming each such "
            "setting, and nothing is written; \"msrctl read-back --out FILE\" keeps any reader's "
            "memory exactly.");
    command
        .add_option("OUT.map", settingsFile_,
                    "The settings file to write; - writes it on standard output (a key code file "
                    "then needs --key-file).")
        ->required();
    command
        .add_option("--key-file", keyCodeFile_,
                    "The key code file to write when the reader holds a layout other than "
                    "English (default: OUT.map with the extension .key). Not written for "
                    "English.")
        ->type_name("OUT.key");
    command.add_flag("--force", force_, "Replace the files when they exist already.");
    AddJsonOption(command, "the files written, or why not.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report) invocation.report->SetFile(settingsFile_);
    const bool toOutput = IsStandardStream(settingsFile_);
    if (toOutput) RefuseJsonBesideStandardOutput(invocation, "export");
    if (IsStandardStream(keyCodeFile_)) {
      throw CommandFailure(kExitUsage,
                           "export: the key code file is written to a file of its own, beside the "
                           "settings file: name it with --key-file FILE.key.");
    }
    if (keyCodeFile_.empty() && !toOutput) {
      keyCodeFile_ = std::filesystem::path(settingsFile_).replace_extension(".key").string();
    }
    if (std::filesystem::path(settingsFile_) == std::filesystem::path(keyCodeFile_)) {
      throw CommandFailure(kExitUsage,
                           "export: the settings file and the key code file are both \"" +
                               settingsFile_ + "\"; name two files.");
    }
    if (!toOutput) {
      RefuseExistingFile(settingsFile_, force_);
      invocation.reader.AddOutputFile("OUT.map", settingsFile_);
    }
    if (!keyCodeFile_.empty()) invocation.reader.AddOutputFile("--key-file", keyCodeFile_);

    const session::ExportOutcome outcome = session::ExportReader(invocation.reader.Session());
    if (outcome.readBack.readerBusy) {
      const ReaderLine line =
          ReportOneReader(invocation, BusyReaderLine(Json{{"keyFile", nullptr}}));
      throw CommandFailure(line.status, line.text);
    }
    if (!outcome.readBack.AllAccepted()) {
      const std::string text = DescribeReadBackFailure(outcome.readBack);
      ReportOneReader(invocation, {false, text, Json{{"keyFile", nullptr}}});
      throw CommandFailure(kExitReaderFailed, text + " Nothing was written.");
    }
    const session::SettingsExport& exported = outcome.exported;
    const bool withKeyFile = exported.NeedsKeyCodeFile();
    const Json keyJson{{"keyFile", withKeyFile ? Json(JsonText(keyCodeFile_)) : Json(nullptr)}};
    if (!exported.unrepresentable.empty()) {
      const std::string text =
          "a settings file cannot carry what the reader holds: " +
          DescribeDifferences(exported.unrepresentable) +
          ", \"file\" being what the exported file would load as. Nothing was written; "
          "\"msrctl read-back --out FILE\" keeps the reader's memory exactly.";
      ReportOneReader(invocation, {false, text, keyJson});
      throw CommandFailure(kExitFileProblem, "export: " + text);
    }
    if (withKeyFile && keyCodeFile_.empty()) {
      throw CommandFailure(kExitUsage,
                           "export -: the reader holds a keyboard layout other than English, whose "
                           "table goes into a key code file: name it with --key-file FILE.key. "
                           "Nothing was written.");
    }
    if (withKeyFile) RefuseExistingFile(keyCodeFile_, force_);

    // Both files or neither: a settings file that selects "Others" is of no use without its key
    // code file, and a key code file left alone would make the next export refuse it.
    const std::string settingsText = session::FormatSettingsFile(exported.settings);
    const std::string keyText =
        withKeyFile ? keytext::FormatKeyCodeFile(exported.languageTable) : std::string();
    std::vector<fileio::FileToWrite> files;
    if (!toOutput) files.push_back({settingsFile_, settingsText});
    if (withKeyFile) files.push_back({keyCodeFile_, keyText});
    std::size_t failed = 0;
    if (const auto failure = fileio::WriteFilesSafely(files, failed)) {
      const std::string file = files[failed].path.string();
      throw CommandFailure(
          kExitFileProblem,
          DescribeNotWritten(file, failure->reason) +
              (files.size() > 1 || toOutput ? "; neither file was written." : "."));
    }
    // Standard output last: the key code file it needs is in place by then.
    if (toOutput) {
      invocation.console.out << settingsText;
      ReportOneReader(invocation, {true, "", keyJson});
      return kExitSuccess;
    }
    ReportOneReader(invocation, {true, "", keyJson});
    if (invocation.report) return kExitSuccess;
    std::ostream& out = invocation.confirm;
    if (withKeyFile) {
      out << "Exported the reader's settings to \"" << settingsFile_
          << "\" and its keyboard layout table to \"" << keyCodeFile_
          << "\". Use them together: msrctl update \"" << settingsFile_ << "\" --key-file \""
          << keyCodeFile_ << "\".\n";
    } else {
      out << "Exported the reader's settings to \"" << settingsFile_
          << "\" (keyboard layout English).\n";
    }
    return kExitSuccess;
  }

 private:
  std::string settingsFile_;
  std::string keyCodeFile_;
  bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeExportCommand() {
  return std::make_unique<ExportCommand>();
}

}  // namespace cli
