#pragma once

// Every msrctl command, in the order help lists them.

#include <memory>
#include <vector>

#include "cli/command.h"

namespace cli {

std::unique_ptr<Command> MakeDevicesCommand();
std::unique_ptr<Command> MakeUpdateCommand();
std::unique_ptr<Command> MakeSaveDefaultsCommand();
std::unique_ptr<Command> MakeSimInitCommand();
std::unique_ptr<Command> MakeReadBackCommand();
std::unique_ptr<Command> MakeRestoreCommand();
std::unique_ptr<Command> MakeVerifyCommand();
std::unique_ptr<Command> MakeKeysCommand();
std::unique_ptr<Command> MakeLcdCommand();
std::unique_ptr<Command> MakeHelpCommand();

std::vector<std::unique_ptr<Command>> MakeCommands();

}  // namespace cli
