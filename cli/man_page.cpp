#include "cli/man_page.h"

#include <cctype>
#include <sstream>

#include "cli/help_formatter.h"
#include "cli/json_members.h"

namespace cli {

namespace {

// The colon must stand before this position, so a title has at most 23 characters; a paragraph
// with a later first colon stays ordinary text.
constexpr std::size_t kLongestTitle = 24;

std::string ManBold(const std::string& text) {
  return "\\fB" + RoffText(text) + "\\fR";
}

std::string ManItalic(const std::string& text) {
  return "\\fI" + RoffText(text) + "\\fR";
}

bool IsHelpFlag(const CLI::Option* option) {
  return option->get_name() == "--help";
}

std::vector<const CLI::Option*> Positionals(const CLI::App& command) {
  return command.get_options([](const CLI::Option* option) { return option->get_positional(); });
}

// Leaves out --help, which would otherwise be repeated under each command; the program's own
// option list in MsrctlManPage does not use this function and keeps it.
std::vector<const CLI::Option*> NamedOptions(const CLI::App& command) {
  return command.get_options(
      [](const CLI::Option* option) { return option->nonpositional() && !IsHelpFlag(option); });
}

// What follows an option's name: " PATH", or "[=STATE]" directly after it. `brief` leaves out
// what the parser adds to the value's name (" REQUIRED", ":INT in [0 - 127]").
std::string OptionValue(const CLI::Option* option, bool brief) {
  // The formatter starts a separate value with a space and an attached one, "[=STATE]", without.
  // The position of the first other character therefore tells which form to return.
  std::string opts = HelpFormatter().make_option_opts(option);
  const std::size_t start = opts.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  std::string value = opts.substr(start);
  // A separator that is not found gives npos, the largest value, so the minimum picks the earlier
  // one present, or keeps the whole value if there is none. "N:INT in [0 - 127] REQUIRED" becomes
  // "N".
  if (brief) value = value.substr(0, std::min(value.find(':'), value.find(' ')));
  return (start == 0 ? "" : " ") + ManItalic(value);
}

// "update FILE.map [--key-file FILE.key] [--all] [--json]", the words of a command in roff.
std::string CommandUsage(const CLI::App& command, const std::string& path) {
  std::string usage = ManBold(path);
  for (const CLI::Option* option : Positionals(command)) {
    const std::string name = ManItalic(option->get_name(true, false));
    usage += " " + (option->get_required() ? name : "[" + name + "]");
  }
  for (const CLI::Option* option : NamedOptions(command)) {
    const std::string names = HelpFormatter().make_option_name(option, false);
    // Takes the last of the comma-separated names. Without a comma, npos + 1 wraps round to 0 and
    // the single name is taken whole.
    const std::string word =
        ManBold(names.substr(names.rfind(',') + 1)) + OptionValue(option, true);
    usage += " " + (option->get_required() ? word : "[" + word + "]");
  }
  return usage;
}

void WriteOptionList(std::ostream& out, const std::vector<const CLI::Option*>& options) {
  for (const CLI::Option* option : options) {
    out << ".TP\n";
    if (option->get_positional()) {
      out << ManItalic(option->get_name(true, false)) << "\n";
    } else {
      const std::string names = HelpFormatter().make_option_name(option, false);
      std::string shown;
      for (std::size_t from = 0; from <= names.size();) {
        const std::size_t comma = std::min(names.find(',', from), names.size());
        shown += (shown.empty() ? "" : ", ") + ManBold(names.substr(from, comma - from));
        from = comma + 1;
      }
      // The value's name alone: the parser's own words for its checks stay out of the page.
      out << shown << OptionValue(option, true) << "\n";
    }
    out << RoffText(option->get_description()) << "\n";
  }
}

// Only commands without subcommands get a line: lcd yields one for each of its actions and none
// for itself. `path` grows on the way down, as in "msrctl lcd cursor".
void WriteSynopsis(std::ostream& out, const CLI::App& command, const std::string& path) {
  const std::vector<const CLI::App*> subcommands = command.get_subcommands({});
  if (subcommands.empty()) {
    out << ".PP\n" << CommandUsage(command, path) << "\n";
    return;
  }
  for (const CLI::App* subcommand : subcommands) {
    WriteSynopsis(out, *subcommand, path + " " + subcommand->get_name());
  }
}

// Unlike WriteSynopsis, this writes an entry at each level, so lcd's own description comes before
// those of its actions. .RS and .RE indent the options below their command and must stay paired.
void WriteCommand(std::ostream& out, const CLI::App& command, const std::string& path) {
  out << ".TP\n" << CommandUsage(command, path) << "\n";
  out << RoffText(command.get_description()) << "\n";
  const std::vector<const CLI::Option*> positionals = Positionals(command);
  const std::vector<const CLI::Option*> options = NamedOptions(command);
  if (!positionals.empty() || !options.empty()) {
    out << ".RS\n";
    WriteOptionList(out, positionals);
    WriteOptionList(out, options);
    out << ".RE\n";
  }
  for (const CLI::App* subcommand : command.get_subcommands({})) {
    WriteCommand(out, *subcommand, path + " " + subcommand->get_name());
  }
}

// A footer paragraph "Exit status: 0 when ..." as the section EXIT STATUS.
void WriteFooterSections(std::ostream& out, const std::string& footer) {
  std::size_t start = 0;
  while (start < footer.size()) {
    std::size_t end = footer.find("\n\n", start);
    // The last paragraph has no blank line after it; ending it at the footer's size puts `start`
    // past the end and stops the loop.
    if (end == std::string::npos) end = footer.size();
    const std::string paragraph = footer.substr(start, end - start);
    const std::size_t colon = paragraph.find(": ");
    // A title is a few words, such as "Exit status".
    if (colon != std::string::npos && colon < kLongestTitle) {
      std::string title = paragraph.substr(0, colon);
      // std::toupper is undefined for negative values other than EOF, which a signed char may
      // hold, hence the cast to unsigned char.
      for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      out << ".SH " << title << "\n" << RoffText(paragraph.substr(colon + 2)) << "\n";
    } else {
      out << ".PP\n" << RoffText(paragraph) << "\n";
    }
    start = end + 2;
  }
}

// The members of the JSON documents, as json_members.cpp describes them.
void WriteJsonMembers(std::ostream& out) {
  for (const JsonMember& member : JsonMembers()) {
    out << ".TP\n";
    if (!member.command.empty()) out << ManBold(std::string(member.command)) << ": ";
    if (member.entry) out << "each entry's ";
    out << ManBold(std::string(member.name)) << "\n"
        << RoffText(std::string(member.meaning)) << "\n";
  }
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, as an empty string is found at every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::string RoffText(const std::string& text) {
  std::string roff;
  bool lineStart = true;
  for (const char c : text) {
    // roff reads a line that begins with a dot or an apostrophe as a request. The zero-width \& in
    // front prevents that, so ".key" at a line start becomes "\&.key" and still prints as ".key".
    if (lineStart && (c == '.' || c == '\'')) roff += "\\&";
    if (c == '\\') {
      roff += "\\e";
    } else if (c == '-') {
      // A bare hyphen may be typeset as a hyphen character; \- gives the minus sign that option
      // names are typed with.
      roff += "\\-";
    } else {
      roff += c;
    }
    lineStart = c == '\n';
  }
  return roff;
}

std::string MsrctlManPage(const CLI::App& program, const std::string& manualTemplate,
                          const std::string& version) {
  std::ostringstream page;
  std::istringstream lines(ReplaceAll(manualTemplate, "@VERSION@", version));
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "@SYNOPSIS@") {
      page << ManBold(program.get_name()) << " [" << ManItalic("OPTIONS") << "] "
           << ManItalic("COMMAND") << " [" << ManItalic("ARGUMENTS") << "]\n";
      for (const CLI::App* command : program.get_subcommands({})) {
        WriteSynopsis(page, *command, program.get_name() + " " + command->get_name());
      }
    } else if (line == "@DESCRIPTION@") {
      page << RoffText(program.get_description()) << "\n";
    } else if (line == "@OPTIONS@") {
      WriteOptionList(page, program.get_options(
                                [](const CLI::Option* option) { return option->nonpositional(); }));
    } else if (line == "@COMMANDS@") {
      for (const CLI::App* command : program.get_subcommands({})) {
        WriteCommand(page, *command, program.get_name() + " " + command->get_name());
      }
    } else if (line == "@JSON@") {
      WriteJsonMembers(page);
    } else if (line == "@FOOTER@") {
      WriteFooterSections(page, program.get_footer());
    } else {
      page << line << "\n";
    }
  }
  return page.str();
}

}  // namespace cli
