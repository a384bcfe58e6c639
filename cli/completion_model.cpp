/*
 * Turns the parser's description of the program into a flat list of commands, with what each
 * option and argument takes. Add visits a command, records it and then calls itself for the
 * subcommands, building paths such as "lcd write" on the way. What a value is completed from is
 * decided by its name alone: ValueName strips the name, and ValueNamed maps it to a kind. Only
 * when the name says nothing are the option's checks read for a list of words.
 */
#include "cli/completion_model.h"

#include <algorithm>

namespace cli {

namespace {

// The words of a set check's description, "{on,off}"; none for any other check.
std::vector<std::string> CheckedWords(CLI::Option& option) {
  std::vector<std::string> words;
  // The loop has no bound of its own: get_validator throws once the index is past the last check,
  // and that ends it.
  for (int index = 0;; ++index) {
    CLI::Validator* check = nullptr;
    try {
      check = option.get_validator(index);
    } catch (const CLI::OptionNotFound&) {
      break;
    }
    const std::string description = check->get_description();
    // The size test comes first, so that front and back have characters to read and a lone brace
    // is not taken for a pair. "{on,off}" gives on and off.
    if (description.size() < 2 || description.front() != '{' || description.back() != '}') continue;
    std::string word;
    for (const char c : description.substr(1, description.size() - 2)) {
      if (c == ',') {
        words.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    // The last word has no comma after it, so it is added here.
    words.push_back(word);
  }
  return words;
}

// The whole names are compared first; any other name with a dot then counts as a file with an
// ending, so FILE.map gives Files and "map". A name that matches nothing and has no word list
// stays None, so a value renamed in a command's description can lose its completion without an
// error.
CompletionValue ValueNamed(const std::string& name, CLI::Option& option) {
  CompletionValue value;
  if (name == "PATH") {
    value.kind = CompletionKind::Readers;
  } else if (name == "[=STATE]") {
    value.kind = CompletionKind::StateFiles;
  } else if (name == "COMMAND") {
    value.kind = CompletionKind::Commands;
  } else if (name == "DIR") {
    value.kind = CompletionKind::Folders;
  } else if (name == "FILE|DIR") {
    value.kind = CompletionKind::FilesOrFolders;
  } else if (name == "FILE") {
    value.kind = CompletionKind::Files;
  } else if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
    value.kind = CompletionKind::Files;
    value.extension = name.substr(dot + 1);
  } else if (std::vector<std::string> words = CheckedWords(option); !words.empty()) {
    value.kind = CompletionKind::Choices;
    value.choices = std::move(words);
  }
  return value;
}

// The name a value is given: the positional's own name, or an option's type name without what
// the parser adds after it (":{on,off}", ":INT in [0 - 127]").
std::string ValueName(const CLI::Option& option) {
  const std::string name =
      option.get_positional() ? option.get_name(true, false) : option.get_type_name();
  // Without a colon, find returns npos and substr keeps the whole name.
  return name.substr(0, name.find(':'));
}

void Add(CLI::App& command, const std::string& path, std::vector<CompletionCommand>& commands) {
  CompletionCommand& entry = commands.emplace_back();
  entry.path = path;
  entry.name = command.get_name();
  entry.help = BriefHelp(command.get_description());
  for (CLI::Option* option : command.get_options()) {
    if (option->get_positional()) {
      entry.positionals.push_back(ValueNamed(ValueName(*option), *option));
      continue;
    }
    CompletionOption named;
    if (!option->get_lnames().empty()) named.name = "--" + option->get_lnames().front();
    if (!option->get_snames().empty()) named.shortName = "-" + option->get_snames().front();
    named.help = BriefHelp(option->get_description());
    const std::string valueName = ValueName(*option);
    named.attachedValue = valueName.starts_with("[=");
    // An attached value may be left out, so its minimum can be 0 like a flag's; the first test
    // keeps it from being taken for one.
    named.takesValue = named.attachedValue || option->get_expected_min() > 0;
    if (named.takesValue) named.value = ValueNamed(valueName, *option);
    entry.options.push_back(std::move(named));
  }
  // Given a filter, get_subcommands goes through the defined subcommands rather than those met in
  // a parse, so this works on a program that has parsed nothing.
  std::vector<CLI::App*> subcommands = command.get_subcommands([](CLI::App*) { return true; });
  for (CLI::App* subcommand : subcommands) entry.subcommands.push_back(subcommand->get_name());
  // The calls come after all writes to `entry`: each one adds to `commands`, which may move its
  // elements and leave that reference dangling.
  for (CLI::App* subcommand : subcommands) {
    Add(*subcommand, path.empty() ? subcommand->get_name() : path + " " + subcommand->get_name(),
        commands);
  }
}

}  // namespace

std::vector<CompletionCommand> CompletionCommands(CLI::App& program) {
  std::vector<CompletionCommand> commands;
  Add(program, "", commands);
  return commands;
}

std::string BriefHelp(const std::string& text) {
  std::size_t end = text.find(". ");
  if (end == std::string::npos) end = text.size();
  std::string brief = text.substr(0, end);
  // A cut at ". " already leaves the full stop out; this drops it from a text of one sentence, so
  // "Send a file." and "Send a file. Then check it." both give "Send a file".
  if (!brief.empty() && brief.back() == '.') brief.pop_back();
  return brief;
}

}  // namespace cli
