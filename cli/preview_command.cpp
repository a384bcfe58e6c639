// msrctl preview [FILE.map] [--key-file FILE.key] [--layout ...] [--track1 DATA] [--track2 DATA]
// [--track3 DATA] [--unreadable 1,2,3]: what a swipe types with these settings (without a file,
// the settings read back from the reader), part by part, and what the host makes of it. The
// emulated reader's model of a swipe; a real reader's firmware shows its own in a live test.

#include <optional>
#include <string>
#include <vector>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/terminal_text.h"
#include "cli/typing_options.h"
#include "cli/typing_wording.h"
#include "session/swipe_preview.h"

namespace cli {

namespace {

class PreviewCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "preview",
        "Show what a card swiped with these settings types, as the emulated reader models it: "
        "the package prefix; for each track in the output order that is not \"Disable\" its "
        "prefix, its start sentinel, data and end sentinel when it was read or its error "
        "message when not, its suffix; the delimiter after a good read when every \"Required\" "
        "track and at least one track was read, else the one after a failed read; the package "
        "suffix. Each part is shown with its bytes and what the host types under the keyboard "
        "layout, and each character that comes out wrong is marked. Without FILE.map the "
        "settings and the table are read back from the reader. The card is a test card (track 1 "
        "B4111111111111111^TEST/CARD^2912101, track 2 4111111111111111=2912101, no track 3) "
        "unless --track1 to --track3 give others. Nothing is sent to the reader.");
    options_.AddFiles(command, "The settings file (default: what the reader holds).",
                      "The key code file of the \"Others\" layout (default for Others: the "
                      "built-in German table).");
    options_.AddLayout(command,
                       "The host layout to type on, such as de or de(nodeadkeys) "
                       "(default: this host's own).");
    for (int track = 0; track < session::kTrackCount; ++track) {
      const std::string number = std::to_string(track + 1);
      trackOptions_[track] = command
                                 .add_option("--track" + number, tracks_[track],
                                             "Track " + number + "'s data, without its sentinels.")
                                 ->type_name("DATA");
    }
    command
        .add_option("--unreadable", unreadable_,
                    "The tracks the reader could not read, such as 1,3: their error messages "
                    "are typed instead.")
        ->delimiter(',')
        ->check(CLI::Range(1, session::kTrackCount))
        ->type_name("TRACKS");
    AddJsonOption(command, "the text the host types, the key presses and the parts.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report && !options_.settingsFile.empty())
      invocation.report->SetFile(options_.settingsFile);
    const session::SampleCard card = Card();
    const typing::OpenedLayout layout = options_.OpenLayout();

    const TypedSettings typed =
        SettingsToType(invocation, options_, "preview", "the reader's own table is shown");

    const session::SwipePreview preview = session::PreviewSwipe(
        session::SwipeParts(typed.settings, card), typed.table, *layout.layout);
    if (invocation.report) {
      ReportPreview(*invocation.report, preview, typed.tableWording);
      return kExitSuccess;
    }
    PrintPreview(preview, LayoutWording(layout), typed.tableWording, invocation.console.out);
    return kExitSuccess;
  }

 private:
  session::SampleCard Card() const {
    session::SampleCard card = session::TestCard();
    for (int track = 0; track < session::kTrackCount; ++track) {
      if (trackOptions_[track]->count() == 0) continue;
      std::string problem;
      const std::optional<std::string> bytes = ToReaderCodePage(tracks_[track], problem);
      if (!bytes) {
        throw CommandFailure(kExitUsage,
                             "preview --track" + std::to_string(track + 1) + ": " + problem);
      }
      card.tracks[track] = *bytes;
    }
    for (const int track : unreadable_) card.unreadable[track - 1] = true;
    return card;
  }

  TypingOptions options_;
  std::array<std::string, session::kTrackCount> tracks_;
  std::array<CLI::Option*, session::kTrackCount> trackOptions_{};
  std::vector<int> unreadable_;
};

}  // namespace

std::unique_ptr<Command> MakePreviewCommand() {
  return std::make_unique<PreviewCommand>();
}

}  // namespace cli
