// msrctl lcd clear | cursor ROW COL | write TEXT | read-cursor | read-text | backlight on|off: one
// command for the reader's character display, as the window's display panel sends it.

#include <string>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/reader_wording.h"
#include "cli/terminal_text.h"
#include "protocol/display_command.h"

namespace cli {

namespace {

class LcdCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "lcd",
        "Send one command to the reader's character display (two rows of twenty cells): clear "
        "it, move the cursor, write text at the cursor, read the cursor or the displayed text, "
        "or switch the backlight.");
    lcd_ = &command;
    // Without an action Run names them all, which the parser's message would not.
    command.require_subcommand(0, 1);
    Action(command, "clear", "Clear the display.");
    cursor_ = Action(command, "cursor", "ROW COL: move the cursor there, sent as given.");
    cursor_->add_option("ROW", row_, "The row, 0 to 255 (the display has rows 0 and 1).")
        ->required()
        ->check(CLI::Range(0, 255));
    cursor_->add_option("COL", column_, "The column, 0 to 255 (the display has 0 to 19).")
        ->required()
        ->check(CLI::Range(0, 255));
    write_ = Action(command, "write",
                    "TEXT: write the text from the cursor on. A line break in the text is sent as "
                    "CR LF, as the window sends it: the display goes on at the start of the next "
                    "row.");
    write_->add_option("TEXT", text_, "The text, at most 124 characters (a line break takes two).")
        ->required();
    readCursor_ = Action(command, "read-cursor", "Print the cursor's position as \"ROW COL\".");
    readText_ = Action(command, "read-text", "Print the text the display shows.");
    backlight_ = Action(command, "backlight", "on|off: switch the backlight on or off.");
    backlight_->add_option("STATE", backlightState_, "on or off.")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    AddJsonOption(command,
                  "the action, and what the display answered to read-cursor and read-text.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (lcd_->get_subcommands().empty()) {
      throw CommandFailure(kExitUsage,
                           "lcd: name what to do: clear, cursor ROW COL, write TEXT, read-cursor, "
                           "read-text or backlight on|off; nothing was sent.");
    }
    const protocol::DisplayCommand command = Chosen();
    const session::DisplayOutcome outcome = invocation.reader.Session().Display(command);
    const ReaderLine line =
        ReportOneReader(invocation, LineOf(lcd_->get_subcommands().front()->get_name(), outcome));
    if (!line.succeeded) throw CommandFailure(line.status, line.text);
    if (invocation.report) return kExitSuccess;
    // What was read is what the command was asked to print; the rest only confirms.
    std::ostream& out = invocation.confirm;
    switch (command.action) {
      case protocol::DisplayAction::Clear:
        out << "Cleared the display.\n";
        break;
      case protocol::DisplayAction::SetCursor:
        out << "Moved the cursor to row " << row_ << ", column " << column_ << ".\n";
        break;
      case protocol::DisplayAction::WriteText:
        out << "Wrote " << command.text.size() << " characters to the display.\n";
        break;
      case protocol::DisplayAction::ReadCursor:
        // "ROW COL", as "lcd cursor" takes them.
        invocation.console.out << int{outcome.cursor->row} << " " << int{outcome.cursor->column}
                               << "\n";
        break;
      case protocol::DisplayAction::ReadText:
        invocation.console.out << FromReaderCodePage(*outcome.text) << "\n";
        break;
      case protocol::DisplayAction::Backlight:
        out << "Switched the backlight " << backlightState_ << ".\n";
        break;
    }
    return kExitSuccess;
  }

 private:
  static CLI::App* Action(CLI::App& command, const std::string& name,
                          const std::string& description) {
    CLI::App* action = command.add_subcommand(name, description);
    // The global options may follow the action too.
    action->fallthrough();
    return action;
  }

  // The action as typed ("read-cursor"), and what the display answered.
  static ReaderLine LineOf(const std::string& action, const session::DisplayOutcome& outcome) {
    Json json{{"action", action}};
    if (outcome.cursor) {
      json["cursor"] = Json{{"row", outcome.cursor->row}, {"column", outcome.cursor->column}};
    }
    if (outcome.text) json["text"] = JsonCodePageText(*outcome.text);
    if (outcome.readerBusy) return BusyReaderLine(json);
    if (!outcome.AllAccepted()) return ReaderLine{false, DescribeDisplayFailure(outcome), json};
    return ReaderLine{true, "", json};
  }

  // A parser command converts to true once it was parsed. require_subcommand lets at most one
  // action through, so the order of these tests does not matter. Run has to rule out the case of
  // no action first, as it would end here as Clear.
  protocol::DisplayCommand Chosen() const {
    if (*cursor_) {
      return protocol::DisplayCommand::SetCursor(static_cast<std::uint8_t>(row_),
                                                 static_cast<std::uint8_t>(column_));
    }
    if (*write_) return protocol::DisplayCommand::WriteText(DisplayText());
    if (*readCursor_) return protocol::DisplayCommand::ReadCursor();
    if (*readText_) return protocol::DisplayCommand::ReadText();
    if (*backlight_) return protocol::DisplayCommand::Backlight(backlightState_ == "on" ? 1 : 0);
    // The one action left.
    return protocol::DisplayCommand::Clear();
  }

  // As the limit counts bytes for the reader, the text is measured after the code page conversion
  // and the expansion of line breaks. With the 124 that the help names, 122 characters and a line
  // break just fit, while 123 and a line break are refused.
  std::string DisplayText() const {
    std::string problem;
    const std::optional<std::string> bytes = ToReaderCodePage(text_, problem);
    if (!bytes) throw CommandFailure(kExitUsage, "lcd write: " + problem);
    std::string text = WithReaderLineBreaks(*bytes);
    if (text.size() > protocol::kMaxDisplayTextLength) {
      throw CommandFailure(kExitUsage, "lcd write: the text takes " + std::to_string(text.size()) +
                                           " bytes (a line break takes two); one display command "
                                           "carries at most " +
                                           std::to_string(protocol::kMaxDisplayTextLength) + ".");
    }
    return text;
  }

  // The parser owns these commands; the pointers are set by Describe, which must run before Run,
  // and hold as long as the program's parser exists.
  CLI::App* lcd_ = nullptr;
  CLI::App* cursor_ = nullptr;
  CLI::App* write_ = nullptr;
  CLI::App* readCursor_ = nullptr;
  CLI::App* readText_ = nullptr;
  CLI::App* backlight_ = nullptr;
  // Kept as int, so that Run's message prints them as numbers; Chosen narrows them to bytes.
  int row_ = 0;
  int column_ = 0;
  std::string text_;
  std::string backlightState_;
};

}  // namespace

std::unique_ptr<Command> MakeLcdCommand() {
  return std::make_unique<LcdCommand>();
}

}  // namespace cli
