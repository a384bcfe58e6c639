// msrctl save-defaults FILE.map: the settings file the window saves right after start-up, as a
// starting point for editing.

#include <filesystem>
#include <string>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/terminal_text.h"
#include "fileio/safe_write.h"
#include "session/reader_settings.h"
#include "session/settings_file_io.h"

namespace cli {

namespace {

// The key every reader leaves the factory with, which the window starts with unless its
// installation set another. msrctl does not read the window's per-user store: a script gets the
// same file on every machine.
// The characters the window's encryption key box holds.
constexpr std::size_t kEncryptionKeyLength = 16;

class SaveDefaultsCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "save-defaults",
        "Write the settings file that the window saves right after start-up: a starting point "
        "for editing. Nothing is sent to the reader.");
    command.add_option("FILE.map", file_, "The settings file to write; - writes standard output.")
        ->required();
    command
        .add_option("--encryption-key", key_,
                    "The data-encryption key written on the last line, at most 16 characters "
                    "(default: the key readers are delivered with, " +
                        std::string(session::kDeliveredEncryptionKey) + ").")
        ->type_name("KEY");
    command.add_flag("--force", force_, "Replace FILE.map when it exists already.");
    AddJsonOption(command, "the file written, or why not.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report) {
      invocation.report->SetFile(file_);
      // It works on no reader.
      invocation.report->ListEntriesAs("");
    }
    std::string problem;
    const std::optional<std::string> key = ToReaderCodePage(key_, problem);
    if (!key) throw CommandFailure(kExitUsage, "--encryption-key: " + problem);
    if (key->size() > kEncryptionKeyLength) {
      throw CommandFailure(kExitUsage, "--encryption-key: the key has " +
                                           std::to_string(key->size()) +
                                           " characters; a reader's key has at most 16.");
    }
    session::ReaderSettings settings = session::StartupSettings();
    settings.encryptionKey = *key;
    if (IsStandardStream(file_)) {
      RefuseJsonBesideStandardOutput(invocation, "save-defaults");
      invocation.console.out << session::FormatSettingsFile(settings);
      return kExitSuccess;
    }
    const std::filesystem::path path(file_);
    RefuseExistingFile(file_, force_);

    if (const auto failure = fileio::WriteFileSafely(path, session::FormatSettingsFile(settings))) {
      throw CommandFailure(kExitFileProblem, DescribeNotWritten(file_, failure->reason) + ".");
    }
    invocation.confirm << "Wrote the start-up settings to \"" << file_ << "\".\n";
    return kExitSuccess;
  }

 private:
  std::string file_;
  std::string key_ = session::kDeliveredEncryptionKey;
  bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeSaveDefaultsCommand() {
  return std::make_unique<SaveDefaultsCommand>();
}

}  // namespace cli
