#include "cli/help_formatter.h"

#include <sstream>

#include "cli/command_table.h"

namespace cli {

namespace {

constexpr std::size_t kPageWidth = 80;

}  // namespace

std::string WrapText(const std::string& text, std::size_t width) {
  std::string wrapped;
  std::size_t lineLength = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
    const std::string word = text.substr(start, end - start);
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      wrapped += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      wrapped += ' ';
      ++lineLength;
    }
    wrapped += word;
    lineLength += word.size();
    if (end < text.size() && text[end] == '\n') {
      wrapped += '\n';
      lineLength = 0;
    }
    start = end + 1;
  }
  return wrapped;
}

HelpFormatter::HelpFormatter() {
  label("Subcommands", "Commands");
  label("SUBCOMMAND", "COMMAND");
}

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool positional) const {
  // The parser keeps the value of a flag given without one in braces after its name.
  std::string name = CLI::Formatter::make_option_name(option, positional);
  const std::size_t brace = name.find('{');
  if (brace != std::string::npos) name.erase(brace, name.find('}', brace) - brace + 1);
  return name;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  // A flag that may take a value: its value directly after the name, "[=STATE]".
  if (option->get_expected_min() == 0 && !option->get_type_name().empty()) {
    return option->get_type_name();
  }
  return CLI::Formatter::make_option_opts(option);
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
  return WrapText(CLI::Formatter::make_option_desc(option), kPageWidth - get_column_width());
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
  // A command is listed with its one-line purpose; its page has the whole description. The
  // actions of a command (lcd's) have only their description.
  const bool isCommand = command->get_parent() && !command->get_parent()->get_parent();
  const std::string_view purpose = isCommand ? CommandPurpose(command->get_name()) : "";
  std::stringstream out;
  CLI::detail::format_help(
      out, command->get_display_name(true),
      WrapText(purpose.empty() ? command->get_description() : std::string(purpose),
               kPageWidth - get_column_width()),
      get_column_width());
  return out.str();
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
  return WrapText(CLI::Formatter::make_description(app), kPageWidth);
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
  return WrapText(CLI::Formatter::make_footer(app), kPageWidth);
}

}  // namespace cli
