// msrctl --simulated-reader[=STATE] swipe [--track1 DATA] [--track2 DATA] [--track3 DATA]
// [--unreadable 1,2,3] [--layout LAYOUT] [--json]: swipes a card through the simulated reader,
// which types it as its settings say, and prints what it typed: the key presses its keyboard
// reported and what the host's layout makes of them.

#include <optional>
#include <string>
#include <vector>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/json_text.h"
#include "cli/terminal_text.h"
#include "cli/typing_options.h"
#include "cli/typing_wording.h"
#include "readersim/simulated_bus.h"
#include "session/keyboard_reports.h"
#include "session/swipe_preview.h"

namespace cli {

namespace {

class SwipeCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "swipe",
        "Swipe a card through the simulated reader (--simulated-reader) and print what it "
        "typed: the key presses its keyboard reported, as a reader types with the settings and "
        "the keyboard layout table it holds, and what the host's keyboard layout makes of them. "
        "The card is a test card (track 1 \"B4111111111111111^TEST/CARD^2912101\", track 2 "
        "\"4111111111111111=2912101\", no track 3) unless the options say otherwise. A reader on "
        "this machine types what it reads when a card is swiped through it; \"msrctl preview\" "
        "shows what a swipe types with a settings file.");
    for (int track = 0; track < readersim::kTrackCount; ++track) {
      const std::string number = std::to_string(track + 1);
      trackOptions_[track] =
          command
              .add_option("--track" + number, tracks_[track],
                          "The data of track " + number +
                              " on the card, without sentinels; the card then carries it.")
              ->type_name("DATA");
    }
    command
        .add_option("--unreadable", unreadable_,
                    "Tracks the reader cannot read although the card carries them, as 1,2,3: it "
                    "types their error messages instead.")
        ->delimiter(',')
        ->check(CLI::Range(1, readersim::kTrackCount))
        ->type_name("1,2,3");
    options_.AddLayout(command,
                       "The host's keyboard layout the key presses are typed on, "
                       "as \"de\" or \"de(nodeadkeys)\"; the host's own without it.");
    AddJsonOption(command,
                  "the key presses, the host's text and the input reports the reader sent.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (!invocation.reader.Options().simulated) {
      throw CommandFailure(kExitUsage,
                           "swipe: only the simulated reader can be made to swipe a card; a "
                           "reader on this machine types what it reads when a card is swiped "
                           "through it. Run \"msrctl --simulated-reader=STATE swipe\" to swipe "
                           "through a simulated reader, or \"msrctl preview FILE.map\" to see "
                           "what a swipe types with a settings file.");
    }
    const readersim::SwipedCard card = Card();
    const typing::OpenedLayout layout = options_.OpenLayout();

    // The connect step finds the reader (the one --device names) and holds it for the command.
    invocation.reader.Session();
    const std::string& path = invocation.reader.ReaderPath();
    const std::shared_ptr<hidhost::SimHidBus> bus = invocation.reader.SimulatedBus();
    const std::optional<readersim::SimulatedSwipe> swipe =
        bus ? readersim::SwipeSimulatedReader(*bus, path, card) : std::nullopt;
    if (!swipe) {
      throw CommandFailure(kExitNoReader, DescribeNoSimulatedReader("swipe", path));
    }

    const std::vector<typing::KeyPress> presses = session::PressesOfReports(swipe->reports);
    const session::SwipePreview preview = session::PreviewOfPresses(presses, *layout.layout);
    const std::string table = TableWording(session::TypingTableSource::Reader, "");
    if (invocation.report) {
      ReportPreview(*invocation.report, preview, table);
      invocation.report->Set("reader", JsonText(path));
      invocation.report->Set("reports", ReportsJson(swipe->reports));
      return kExitSuccess;
    }
    std::ostream& out = invocation.console.out;
    out << "The simulated reader " << path << " typed:\n";
    PrintPreview(preview, LayoutWording(layout), table, out);
    if (presses.empty()) {
      out << "It typed nothing: " << NothingTypedAdvice() << "\n";
    }
    return kExitSuccess;
  }

 private:
  readersim::SwipedCard Card() const {
    readersim::SwipedCard card = readersim::TestCard();
    for (int track = 0; track < readersim::kTrackCount; ++track) {
      if (trackOptions_[track]->count() == 0) continue;
      std::string problem;
      const std::optional<std::string> bytes = ToReaderCodePage(tracks_[track], problem);
      if (!bytes) {
        throw CommandFailure(kExitUsage,
                             "swipe --track" + std::to_string(track + 1) + ": " + problem);
      }
      card.tracks[track] = *bytes;
    }
    for (const int track : unreadable_) card.unreadable[track - 1] = true;
    return card;
  }

  // Each input report as hex bytes, report-ID byte first: "00 02 00 04 00 00 00 00 00".
  static Json ReportsJson(const std::vector<std::vector<std::uint8_t>>& reports) {
    Json values = Json::array();
    for (const auto& report : reports) {
      std::string hex;
      for (const std::uint8_t byte : report) {
        static constexpr char kDigits[] = "0123456789abcdef";
        if (!hex.empty()) hex += ' ';
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
      }
      values.push_back(hex);
    }
    return values;
  }

  std::array<std::string, readersim::kTrackCount> tracks_;
  std::array<CLI::Option*, readersim::kTrackCount> trackOptions_{};
  std::vector<int> unreadable_;
  TypingOptions options_;
};

}  // namespace

std::unique_ptr<Command> MakeSwipeCommand() {
  return std::make_unique<SwipeCommand>();
}

}  // namespace cli
