/*
 * Pairs each command name with its purpose and the function that makes the command, in one table
 * built on the first call. CommandPurpose searches that same table, so an entry added there needs
 * no second change to be found. Nothing here calls a maker, so reading the table creates no
 * command.
 */
#include "cli/command_table.h"

#include <algorithm>

namespace cli {

const std::vector<CommandEntry>& CommandTable() {
  // Built once and kept for the rest of the run, so references to it stay valid. The names and
  // purposes are views of string literals, so a purpose handed out as a view does not dangle.
  static const std::vector<CommandEntry> table = {
      {"devices", "List the HID interfaces, the card reader marked.", MakeDevicesCommand},
      {"update", "Send a settings file to the reader.", MakeUpdateCommand},
      {"verify", "Check the reader against a settings file.", MakeVerifyCommand},
      {"export", "Write the reader's settings as a settings file.", MakeExportCommand},
      {"read-back", "Print or keep the reader's programmed data.", MakeReadBackCommand},
      {"restore", "Write a read-back file to the reader.", MakeRestoreCommand},
      {"keys", "Program the texts a keypad key types.", MakeKeysCommand},
      {"lcd", "Send one command to the character display.", MakeLcdCommand},
      {"check-layout", "Name what a table mistypes under a layout.", MakeCheckLayoutCommand},
      {"preview", "Show what a swipe types with these settings.", MakePreviewCommand},
      {"swipe", "Swipe a card through the simulated reader.", MakeSwipeCommand},
      {"swipe-test", "Check a real swipe against the settings.", MakeSwipeTestCommand},
      {"save-defaults", "Write the start-up settings file.", MakeSaveDefaultsCommand},
      {"sim-init", "Create simulated readers in a folder.", MakeSimInitCommand},
      {"help", "List the commands, or describe one.", MakeHelpCommand},
  };
  return table;
}

std::string_view CommandPurpose(std::string_view name) {
  const std::vector<CommandEntry>& table = CommandTable();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [name](const CommandEntry& entry) { return entry.name == name; });
  return found == table.end() ? std::string_view() : found->purpose;
}

}  // namespace cli
