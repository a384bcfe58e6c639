// msrctl keys --key N [--upper TEXT] [--lower TEXT]: programs the texts a key of the keypad types,
// upper layer first, as the window's key programming does.

#include <string>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/reader_wording.h"
#include "cli/terminal_text.h"
#include "protocol/key_text.h"

namespace cli {

namespace {

// The bytes one key text frame carries.
constexpr std::size_t kKeyTextLength = 127;

class KeysCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "keys",
        "Program the texts that a key of the keypad types: the upper layer first, then the "
        "lower layer, each only when its text is given. A line break in a text is typed as CR "
        "LF; an empty text clears the layer.");
    command.add_option("--key", key_, "The key number, 0 to 127.")
        ->required()
        ->check(CLI::Range(0, protocol::kKeyCount - 1))
        ->type_name("N");
    upperOption_ =
        command.add_option("--upper", upper_, "The upper-layer text, at most 127 characters.")
            ->type_name("TEXT");
    lowerOption_ =
        command.add_option("--lower", lower_, "The lower-layer text, at most 127 characters.")
            ->type_name("TEXT");
    AddJsonOption(command, "the key and the layers the reader took, or why not.");
    return command;
  }

  int Run(Invocation& invocation) override {
    const bool upperGiven = upperOption_->count() > 0;
    const bool lowerGiven = lowerOption_->count() > 0;
    if (!upperGiven && !lowerGiven) {
      throw CommandFailure(kExitUsage,
                           "keys: give the text of a layer with --upper TEXT, --lower TEXT or "
                           "both; nothing was sent.");
    }
    std::optional<std::string> upper;
    std::optional<std::string> lower;
    if (upperGiven) upper = ReaderText("--upper", upper_);
    if (lowerGiven) lower = ReaderText("--lower", lower_);

    const session::KeysOutcome outcome =
        invocation.reader.Session().ProgramKeys(key_, std::move(upper), std::move(lower));
    const ReaderLine line = ReportOneReader(invocation, LineOf(outcome));
    if (!line.succeeded) throw CommandFailure(line.status, line.text);
    invocation.confirm << "Programmed key " << key_ << ": "
                       << (upperGiven && lowerGiven ? "upper and lower layer"
                           : upperGiven             ? "upper layer"
                                                    : "lower layer")
                       << ".\n";
    return kExitSuccess;
  }

 private:
  static ReaderLine LineOf(const session::KeysOutcome& outcome) {
    const auto sent = [](const session::RequestResult& result) {
      return result == protocol::SendResult::Sent;
    };
    Json layers = Json::array();
    if (sent(outcome.upper)) layers.push_back("upper");
    if (sent(outcome.lower)) layers.push_back("lower");
    const Json json{{"key", outcome.key}, {"layers", layers}};
    if (outcome.readerBusy) return BusyReaderLine(json);
    if (!outcome.AllAccepted()) return ReaderLine{false, DescribeKeysFailure(outcome), json};
    return ReaderLine{true, "", json};
  }

  // The length is measured after both conversions, because the limit applies to the bytes for the
  // reader and not to what was typed. 125 characters and one line break take 127 bytes and fit;
  // 126 and a line break take 128 and are refused.
  static std::string ReaderText(const std::string& option, const std::string& argument) {
    std::string problem;
    const std::optional<std::string> bytes = ToReaderCodePage(argument, problem);
    if (!bytes) throw CommandFailure(kExitUsage, option + ": " + problem);
    const std::string text = WithReaderLineBreaks(*bytes);
    if (text.size() > kKeyTextLength) {
      throw CommandFailure(kExitUsage, option + ": the text takes " + std::to_string(text.size()) +
                                           " bytes (a line break takes two); a key holds at most " +
                                           std::to_string(kKeyTextLength) + ".");
    }
    return text;
  }

  // The parser writes into these members through references taken in Describe, so the command
  // object must live until parsing is over.
  int key_ = 0;
  std::string upper_;
  std::string lower_;
  CLI::Option* upperOption_ = nullptr;
  CLI::Option* lowerOption_ = nullptr;
};

}  // namespace

std::unique_ptr<Command> MakeKeysCommand() {
  return std::make_unique<KeysCommand>();
}

}  // namespace cli
