#include "cli/parse_wording.h"

#include <algorithm>

namespace cli {

namespace {

// "update", "lcd cursor": the command the parser had reached, empty for none.
std::string ChosenCommand(const CLI::App& program) {
  std::string name;
  const CLI::App* app = &program;
  while (true) {
    // Called without a filter, get_subcommands gives the subcommands that were parsed, so the loop
    // descends one level a round: "lcd cursor" takes two.
    const std::vector<CLI::App*> chosen = app->get_subcommands();
    if (chosen.empty()) return name;
    app = chosen.front();
    name += (name.empty() ? "" : " ") + app->get_name();
  }
}

std::string HelpPointer(const std::string& command) {
  // Help is looked up by the top-level command, so "lcd cursor" points to "msrctl help lcd".
  // Without a space, find gives npos and substr keeps the whole name.
  const std::string first = command.substr(0, command.find(' '));
  return first.empty() ? "\"msrctl help\" lists the commands and the global options."
                       : "\"msrctl help " + first + "\" describes its arguments and options.";
}

// Of the arguments the parser did not expect (in each command it reached), the one that stands
// first on the command line: the word that is wrong, those after it being taken as extras only
// because of it.
std::string FirstExtra(const CLI::App& program, const std::vector<std::string>& arguments) {
  const std::vector<std::string> extras = program.remaining(true);
  for (auto argument = arguments.begin() + (arguments.empty() ? 0 : 1); argument != arguments.end();
       ++argument) {
    if (std::find(extras.begin(), extras.end(), *argument) != extras.end()) return *argument;
  }
  return extras.empty() ? std::string() : extras.front();
}

// The argument that directly follows `option` on the command line, if any.
std::string ArgumentAfter(const std::vector<std::string>& arguments, const std::string& option) {
  const auto found = std::find(arguments.begin(), arguments.end(), option);
  return found == arguments.end() || found + 1 == arguments.end() ? "" : *(found + 1);
}

std::string DescribeExtra(const std::string& extra, const std::string& command,
                          const std::vector<std::string>& arguments) {
  // This goes first, because in "--simulated-reader my.state devices" the parser reports my.state
  // as an extra, which would otherwise be called an unknown command. Only the bare flag matches;
  // "--simulated-reader=my.state" is a different argument.
  if (!extra.empty() && ArgumentAfter(arguments, "--simulated-reader") == extra) {
    return "--simulated-reader takes its state file or folder after an equals sign: write "
           "--simulated-reader=" +
           extra + " (\"" + extra +
           "\" alone is read as an argument of its own). --device takes its PATH either way.";
  }
  if (command.empty()) {
    // rfind with position 0 can match only at the start, so this asks whether the argument begins
    // with a hyphen.
    return (extra.rfind('-', 0) == 0 ? "there is no global option \"" : "there is no command \"") +
           extra + "\"; " + HelpPointer(command);
  }
  if (extra.rfind('-', 0) == 0) {
    return command + ": there is no option \"" + extra + "\"; " + HelpPointer(command);
  }
  return command + ": \"" + extra + "\" is one argument too many; " + HelpPointer(command);
}

}  // namespace

std::string DescribeParseError(const CLI::ParseError& error, const CLI::App& program,
                               const std::vector<std::string>& arguments) {
  const std::string command = ChosenCommand(program);
  const std::string message = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    return DescribeExtra(FirstExtra(program, arguments), command, arguments);
  }
  std::string finding = message;
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    // "--out: 1 required FILE missing": an option given without its value.
    const std::size_t colon = message.find(':');
    const std::size_t missing = message.rfind(" missing");
    const std::size_t type = message.rfind(' ', missing == std::string::npos ? 0 : missing - 1);
    if (colon != std::string::npos && missing != std::string::npos && type != std::string::npos) {
      finding = message.substr(0, colon) + " needs its value (" +
                message.substr(type + 1, missing - type - 1) + ")";
    }
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error)) {
    // "Could not convert: N = x": every value msrctl converts is a whole number.
    const std::string prefix = "Could not convert: ";
    const std::size_t equals = message.find(" = ");
    if (message.rfind(prefix, 0) == 0 && equals != std::string::npos) {
      finding = message.substr(prefix.size(), equals - prefix.size()) +
                " is a whole number, not \"" + message.substr(equals + 3) + "\"";
    }
  }
  return (command.empty() ? "" : command + ": ") + finding + "; " + HelpPointer(command);
}

}  // namespace cli
