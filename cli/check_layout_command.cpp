// msrctl check-layout [FILE.map] [--key-file FILE.key] [--layout LAYOUT[(VARIANT)]] [--find]: the
// keyboard layout table that the settings select, typed character by character on a host
// layout; each character that does not come out as itself is named with what the table sends and
// what the host types instead. Works with no reader.

#include <optional>
#include <string>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/json_text.h"
#include "cli/typing_options.h"
#include "cli/typing_wording.h"
#include "session/swipe_preview.h"

namespace cli {

namespace {

// The layouts --find lists.
constexpr std::size_t kFoundLayouts = 10;

// Loads a keyboard table once and then takes one of two paths: Run types the table on a single
// host layout and lists the mismatches, while Find ranks the host's layouts by how well they suit
// the table. Describe must come before parsing and Run after it, because Run reads the members
// that the parser fills in. Either path ends in one JSON report or in lines of text, not both.
class CheckLayoutCommand : public Command {
 public:
  // The options are bound to this object's members, so the object has to outlive the parse. The
  // returned reference is to a subcommand that `program` owns.
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "check-layout",
        "Type every printable character (0x20 to 0x7E) and every other code the keyboard layout "
        "table gives a key, one at a time, as the reader would, on a keyboard layout of this "
        "host, and name each character that does not come out as itself: what the table sends "
        "and what the host types instead. The table is the one the settings file selects (" +
            LayoutChoiceLine() +
            ": English, or Others with --key-file FILE.key; Others without it is the built-in "
            "German table); without a settings file, English or the key code file named. No reader "
            "is needed. Exit status 0 when every character comes out right, 1 when some do not, 2 "
            "for a layout this host does not have, 3 for a file that cannot be used.");
    options_.AddFiles(command, "The settings file (default: English).",
                      "The key code file of the \"Others\" layout; without FILE.map, the table "
                      "to check.");
    options_.AddLayout(command,
                       "The host layout to type on, such as de or de(nodeadkeys) "
                       "(default: this host's own).");
    command.add_flag("--find", find_,
                     "List the layouts of this host under which the table types the most "
                     "characters right, best first: what a key code file from elsewhere was "
                     "made for.");
    AddJsonOption(command, "the layout, the table and each character that comes out wrong.");
    return command;
  }

  int Run(Invocation& invocation) override {
    // Set before the files are read, so that a report ending in a failure still names the settings
    // file. Without FILE.map the report gets no file here.
    if (invocation.report && !options_.settingsFile.empty())
      invocation.report->SetFile(options_.settingsFile);
    // No settings file is passed as nullopt rather than as an empty path, which keeps "none given"
    // apart from a file name.
    const session::TypingFiles files = session::CheckTypingFiles(
        options_.settingsFile.empty() ? std::nullopt
                                      : std::optional<std::filesystem::path>(options_.settingsFile),
        options_.KeyCodeFile());
    if (files.files.result != session::UpdateFilesResult::Ready) {
      throw CommandFailure(kExitFileProblem,
                           DescribeUpdateFilesProblem(files.files, options_.settingsFile));
    }
    const std::string table = TableWording(files.source, options_.keyCodeFile);
    // Branches off before a layout is opened, so --find does not use --layout, and a layout that
    // cannot be opened does not stop the ranking.
    if (find_) return Find(invocation, files.files.languageTable, table);

    const typing::OpenedLayout layout = options_.OpenLayout();
    const std::vector<typing::TypedByte> wrong =
        typing::CheckTable(files.files.languageTable, *layout.layout);
    // The total that the mismatches are counted against: with 100 codes checked and 3 wrong, the
    // text reads "3 of 100" and the status is kExitSomeMistyped.
    const std::size_t checked = typing::CheckedCodes(files.files.languageTable).size();
    // Returns before any text is written, since the report is itself printed on standard output.
    // The exit status follows the same rule as the text path.
    if (invocation.report) {
      invocation.report->ListEntriesAs("wrong");
      for (const typing::TypedByte& byte : wrong) invocation.report->AddEntry(WrongJson(byte));
      invocation.report->Set("layout", JsonText(layout.layout->Name()));
      invocation.report->Set("table", JsonText(table));
      invocation.report->Set("checked", checked);
      return wrong.empty() ? kExitSuccess : kExitSomeMistyped;
    }
    std::ostream& out = invocation.console.out;
    out << "Layout " << LayoutWording(layout) << ", table " << table << ": ";
    if (wrong.empty()) {
      out << "all " << checked << " characters come out right.\n";
      return kExitSuccess;
    }
    out << wrong.size() << " of " << checked << " characters come out wrong.\n";
    for (const typing::TypedByte& byte : wrong) {
      out << "  " << BytesText(std::string(1, static_cast<char>(byte.keys.code))) << " ("
          << KeysWording(byte.keys) << ") types " << WrongWording(byte) << "\n";
    }
    return kExitSomeMistyped;
  }

 private:
  // Succeeds even if no layout types the whole table right: the ranking is the answer, not a
  // verdict.
  int Find(Invocation& invocation, const keytext::LanguageTable& table,
           const std::string& tableWording) const {
    const std::vector<std::string> names = typing::HostLayoutNames();
    const std::vector<typing::LayoutScore> scores =
        typing::RankLayouts(table, names, kFoundLayouts);
    if (invocation.report) {
      invocation.report->ListEntriesAs("layouts");
      for (const typing::LayoutScore& score : scores) {
        invocation.report->AddEntry(Json{{"layout", JsonText(score.layout)},
                                         {"right", score.right},
                                         {"checked", score.checked}});
      }
      invocation.report->Set("table", JsonText(tableWording));
      return kExitSuccess;
    }
    // The heading gives the number of layouts tried, which can be far more than the kFoundLayouts
    // lines listed below it.
    std::ostream& out = invocation.console.out;
    out << "The layouts under which " << tableWording << " types the most characters right, of "
        << names.size() << " layouts:\n";
    for (const typing::LayoutScore& score : scores) {
      std::string name = score.layout;
      // Pads the name to 24 columns but keeps at least one space before the score: "de" grows to
      // 24 characters, a name of 30 to 31.
      name.resize(std::max<std::size_t>(name.size() + 1, 24), ' ');
      out << "  " << name << score.right << " of " << score.checked << "\n";
    }
    return kExitSuccess;
  }

  TypingOptions options_;
  bool find_ = false;
};

}  // namespace

// The class is local to this file, so other files can create the command only through this
// function.
std::unique_ptr<Command> MakeCheckLayoutCommand() {
  return std::make_unique<CheckLayoutCommand>();
}

}  // namespace cli
