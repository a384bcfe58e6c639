/*
 * Flattens the command list into a map of strings, the one form all three shells can hold, and
 * hands it to the chosen shell's script writer. Lists are joined by spaces, and the shell code
 * splits them there again. The keys built here are the ones the walks put together as they run, so
 * a change to a key or a kind word has to be made in the shell code as well.
 */
#include "cli/completion_script.h"

#include "cli/completion_engines.h"
#include "cli/completion_model.h"

namespace cli {

namespace {

// The first word is the kind and the rest belong to it, as in "choices on off", so a choice that
// holds a space would be offered as two.
std::string KindWords(const CompletionValue& value) {
  switch (value.kind) {
    case CompletionKind::None:
      return "none";
    case CompletionKind::Files:
      return value.extension.empty() ? "files" : "files " + value.extension;
    case CompletionKind::Folders:
      return "folders";
    case CompletionKind::FilesOrFolders:
      return "filesfolders";
    case CompletionKind::StateFiles:
      return "state";
    case CompletionKind::Readers:
      return "readers";
    case CompletionKind::Commands:
      return "commands";
    case CompletionKind::Choices:
      break;
  }
  std::string kind = "choices";
  for (const std::string& choice : value.choices) kind += " " + choice;
  return kind;
}

void Append(std::string& list, const std::string& word) {
  list += (list.empty() ? "" : " ") + word;
}

}  // namespace

std::map<std::string, std::string> CompletionTable(CLI::App& program) {
  std::map<std::string, std::string> table;
  // Set even when no option is attached, so that the key exists for the walks that look it up.
  table["attached"] = "";
  for (const CompletionCommand& command : CompletionCommands(program)) {
    const std::string& path = command.path;
    std::string subcommands;
    for (const std::string& name : command.subcommands) Append(subcommands, name);
    table["sub|" + path] = subcommands;
    table["help|" + path] = command.help;
    std::string options;
    for (const CompletionOption& option : command.options) {
      for (const std::string& name : {option.name, option.shortName}) {
        if (name.empty()) continue;
        Append(options, name);
        table["help|" + path + "|" + name] = option.help;
        // A flag gets no such key, and its absence is how the walks know that the next word is not
        // a value.
        if (option.takesValue) table["val|" + path + "|" + name] = KindWords(option.value);
        if (option.attachedValue) Append(table["attached"], name);
      }
    }
    table["opts|" + path] = options;
    for (std::size_t at = 0; at < command.positionals.size(); ++at) {
      // Counted from 1: the walks ask for the number of arguments already typed plus one.
      table["arg|" + path + "|" + std::to_string(at + 1)] = KindWords(command.positionals[at]);
    }
  }
  return table;
}

std::string CompletionScript(CLI::App& program, CompletionShell shell) {
  const std::map<std::string, std::string> table = CompletionTable(program);
  switch (shell) {
    case CompletionShell::Bash:
      return BashCompletionScript(table);
    case CompletionShell::Zsh:
      return ZshCompletionScript(table);
    case CompletionShell::Fish:
      break;
  }
  return FishCompletionScript(table);
}

}  // namespace cli
