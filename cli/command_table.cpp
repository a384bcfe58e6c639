#include "cli/command_table.h"

namespace cli {

std::vector<std::unique_ptr<Command>> MakeCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(MakeDevicesCommand());
  commands.push_back(MakeUpdateCommand());
  commands.push_back(MakeReadBackCommand());
  commands.push_back(MakeRestoreCommand());
  commands.push_back(MakeVerifyCommand());
  commands.push_back(MakeKeysCommand());
  commands.push_back(MakeLcdCommand());
  commands.push_back(MakeSaveDefaultsCommand());
  commands.push_back(MakeSimInitCommand());
  commands.push_back(MakeHelpCommand());
  return commands;
}

}  // namespace cli
