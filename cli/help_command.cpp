// msrctl help [COMMAND]: the help of the program or of one command.

#include <string>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"

namespace cli {

namespace {

class HelpCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command =
        *program.add_subcommand("help", "Show the help of msrctl, or of one of its commands.");
    command.add_option("COMMAND", name_, "The command to describe.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (name_.empty()) {
      invocation.console.out << invocation.program.help();
      return kExitSuccess;
    }
    for (const CLI::App* command : invocation.program.get_subcommands({})) {
      if (command->get_name() == name_) {
        invocation.console.out << command->help(invocation.program.get_name());
        return kExitSuccess;
      }
    }
    throw CommandFailure(
        kExitUsage, "there is no command \"" + name_ + "\"; \"msrctl help\" lists the commands.");
  }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<Command> MakeHelpCommand() {
  return std::make_unique<HelpCommand>();
}

}  // namespace cli
