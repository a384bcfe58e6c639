// msrctl preview [FILE.map] [--key-file FILE.key] [--layout ...] [--track1 DATA] [--track2 DATA]
// [--track3 DATA] [--unreadable 1,2,3]: what a swipe types with these settings (without a file,
// the settings read back from the reader), part by part, and what the host makes of it. The
// emulated reader's model of a swipe; a real reader's firmware shows its own in a live test.

#include <optional>
#include <string>
#include <vector>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/every_reader.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/reader_wording.h"
#include "cli/terminal_text.h"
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
    command.add_option("FILE.map", settingsFile_,
                       "The settings file (default: what the reader holds).");
    keyCodeFileOption_ =
        command
            .add_option("--key-file", keyCodeFile_,
                        "The key code file of the \"Others\" layout (default for Others: the "
                        "built-in German table).")
            ->type_name("FILE.key");
    layoutOption_ = command
                        .add_option("--layout", layout_,
                                    "The host layout to type on, such as de or de(nodeadkeys) "
                                    "(default: this host's own).")
                        ->type_name("LAYOUT[(VARIANT)]");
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
    command.add_flag("--json", json_,
                     "Print the results as one JSON document: the text the host types, the key "
                     "presses and the parts.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (json_) invocation.report.emplace("preview", settingsFile_);
    const session::SampleCard card = Card();
    const typing::OpenedLayout layout =
        OpenLayoutOption(layoutOption_->count() > 0 ? std::optional(layout_) : std::nullopt);

    session::SwipeSettings settings;
    keytext::LanguageTable table{};
    std::string tableWording;
    if (settingsFile_.empty()) {
      if (keyCodeFileOption_->count() > 0) {
        throw CommandFailure(kExitUsage,
                             "preview: --key-file goes with a settings file FILE.map; without "
                             "one the reader's own table is shown.");
      }
      const session::ReadBackOutcome outcome = invocation.reader.Session().ReadBack();
      RefuseBusyReader(invocation, outcome.readerBusy);
      const std::optional<protocol::ReadBackStores> stores = outcome.CompleteStores();
      if (!stores) throw CommandFailure(kExitReaderFailed, DescribeReadBackFailure(outcome));
      settings = session::SwipeSettingsOf(*stores);
      const session::HeldTypingTable held = session::TypingTableOf(*stores);
      table = held.table;
      tableWording = TableWording(held.source, "");
    } else {
      const session::TypingFiles files = session::CheckTypingFiles(
          settingsFile_,
          keyCodeFileOption_->count() > 0 ? std::optional(keyCodeFile_) : std::nullopt);
      if (files.files.result != session::UpdateFilesResult::Ready) {
        throw CommandFailure(kExitFileProblem,
                             DescribeUpdateFilesProblem(files.files, settingsFile_));
      }
      settings = session::SwipeSettingsOf(files.files.settings);
      table = files.files.languageTable;
      tableWording = TableWording(files.source, keyCodeFile_);
    }

    const session::SwipePreview preview =
        session::PreviewSwipe(session::SwipeParts(settings, card), table, *layout.layout);
    if (invocation.report) {
      ReportPreview(*invocation.report, preview, tableWording);
      return kExitSuccess;
    }
    PrintPreview(preview, LayoutWording(layout), tableWording, invocation.console.out);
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

  std::string settingsFile_;
  std::string keyCodeFile_;
  CLI::Option* keyCodeFileOption_ = nullptr;
  std::string layout_;
  CLI::Option* layoutOption_ = nullptr;
  std::array<std::string, session::kTrackCount> tracks_;
  std::array<CLI::Option*, session::kTrackCount> trackOptions_{};
  std::vector<int> unreadable_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakePreviewCommand() {
  return std::make_unique<PreviewCommand>();
}

}  // namespace cli
