/*
 * Turns the typing options of a command into a layout, settings and a table. AddFiles and
 * AddLayout register the options before parsing; KeyCodeFile, OpenLayout and SettingsToType read
 * them afterwards. SettingsToType takes the settings from the named files or, without a settings
 * file, from the reader, and throws CommandFailure when the chosen source gives no usable set.
 */
#include "cli/typing_options.h"

#include "cli/command_failure.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/reader_wording.h"
#include "cli/typing_wording.h"

namespace cli {

// CLI11 writes the parsed text into these fields by reference, so this object must stay in place
// until parsing is over.
void TypingOptions::AddFiles(CLI::App& command, const std::string& settingsHelp,
                             const std::string& keyFileHelp) {
  command.add_option("FILE.map", settingsFile, settingsHelp);
  keyCodeFileOption =
      command.add_option("--key-file", keyCodeFile, keyFileHelp)->type_name("FILE.key");
}

void TypingOptions::AddLayout(CLI::App& command, const std::string& help) {
  layoutOption = command.add_option("--layout", layout, help)->type_name("LAYOUT[(VARIANT)]");
}

std::optional<std::string> TypingOptions::KeyCodeFile() const {
  // The pointer stays null in a command that did not call AddFiles; the count tells an option left
  // out from one given.
  if (keyCodeFileOption == nullptr || keyCodeFileOption->count() == 0) return std::nullopt;
  return keyCodeFile;
}

typing::OpenedLayout TypingOptions::OpenLayout() const {
  return OpenLayoutOption(
      layoutOption != nullptr && layoutOption->count() > 0 ? std::optional(layout) : std::nullopt);
}

TypedSettings SettingsToType(Invocation& invocation, const TypingOptions& options,
                             const std::string& command, const std::string& withoutFile) {
  TypedSettings typed;
  if (options.settingsFile.empty()) {
    if (options.KeyCodeFile()) {
      throw CommandFailure(kExitUsage, command +
                                           ": --key-file goes with a settings file FILE.map; "
                                           "without one " +
                                           withoutFile + ".");
    }
    const session::ReadBackOutcome outcome = invocation.reader.Session().ReadBack();
    // A busy reader is dealt with ahead of the completeness test, whose failure is worded as a
    // failed read-back.
    RefuseBusyReader(invocation, outcome.readerBusy);
    const std::optional<protocol::ReadBackStores> stores = outcome.CompleteStores();
    if (!stores) throw CommandFailure(kExitReaderFailed, DescribeReadBackFailure(outcome));
    typed.settings = session::SwipeSettingsOf(*stores);
    const session::HeldTypingTable held = session::TypingTableOf(*stores);
    typed.table = held.table;
    typed.tableWording = TableWording(held.source, "");
    return typed;
  }
  const session::TypingFiles files =
      session::CheckTypingFiles(options.settingsFile, options.KeyCodeFile());
  // Settings and table are taken from `files` only once the check says Ready.
  if (files.files.result != session::UpdateFilesResult::Ready) {
    throw CommandFailure(kExitFileProblem,
                         DescribeUpdateFilesProblem(files.files, options.settingsFile));
  }
  typed.settings = session::SwipeSettingsOf(files.files.settings);
  typed.table = files.files.languageTable;
  typed.tableWording = TableWording(files.source, options.keyCodeFile);
  return typed;
}

}  // namespace cli
