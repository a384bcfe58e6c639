// msrctl help [COMMAND]: the help of the program or of one command.

#include <string>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"

namespace cli {

namespace {

// Reads the pages from the parser's own command tree, so a command registered with the program can
// be described without a change here. With no COMMAND given, name_ stays empty, which is how Run
// tells the two forms apart.
class HelpCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "help",
        "Without COMMAND, list every command with its purpose and describe the global options; "
        "with it, describe that command: its arguments and options.");
    command.add_option("COMMAND", name_, "The command to describe.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (name_.empty()) {
      // The program's own page: help() would describe the command chosen, this one.
      const CLI::App& program = invocation.program;
      invocation.console.out << program.get_formatter()->make_help(&program, program.get_name(),
                                                                   CLI::AppFormatMode::Normal);
      return kExitSuccess;
    }
    // The empty filter makes the parser return all registered commands. The same call without an
    // argument returns only those chosen on this command line, here help itself. Names must match
    // exactly, and an unmatched one ends as a usage failure.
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
