#pragma once

// Every msrctl command, in the order help lists them, each with its one-line purpose: the one
// place that lists and introduces the commands, for "msrctl help" and the manual pages.

#include <memory>
#include <string_view>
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
std::unique_ptr<Command> MakeExportCommand();
std::unique_ptr<Command> MakeKeysCommand();
std::unique_ptr<Command> MakeLcdCommand();
std::unique_ptr<Command> MakeCheckLayoutCommand();
std::unique_ptr<Command> MakePreviewCommand();
std::unique_ptr<Command> MakeSwipeCommand();
std::unique_ptr<Command> MakeSwipeTestCommand();
std::unique_ptr<Command> MakeHelpCommand();

struct CommandEntry {
  // As typed; the command's Describe adds it under this name.
  std::string_view name;
  // One line, as "msrctl help" lists it.
  std::string_view purpose;
  std::unique_ptr<Command> (*make)();
};

const std::vector<CommandEntry>& CommandTable();

// The purpose of the command `name`, or empty when there is none.
std::string_view CommandPurpose(std::string_view name);

}  // namespace cli
