// msrctl swipe-test [FILE.map] [--key-file FILE.key] [--layout ...] [--timeout SECONDS] [--json]
// [--show-card-data]: catches one swipe from the reader's own keyboard, held for the test so it
// types into no other program, and reads it part by part against the settings (the file given,
// or what the reader holds). With the simulated reader, the emulated reader types the test card.

#include <optional>
#include <string>

#include "build_config.h"
#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/swipe_test_wording.h"
#include "cli/typing_options.h"
#include "cli/typing_wording.h"
#include "fileio/regular_file.h"
#include "readersim/simulated_bus.h"
#include "session/keyboard_reports.h"
#include "session/swipe_preview.h"
#include "session/swipe_reading.h"
#include "typing/key_capture.h"

namespace cli {

namespace {

constexpr int kDefaultTimeoutSeconds = 30;
// The emulated reader's keys have no times of their own: it is given a steady pace.
constexpr std::chrono::milliseconds kSimulatedKeyInterval{8};

// The settings the swipe is read against, and the table they type with.
class SwipeTestCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "swipe-test",
        "Wait for one card swiped through the reader and read what it typed, part by part, "
        "against the settings: the package prefix, each track's prefix, data or error message "
        "and suffix, the delimiter and the package suffix, each expected or different, with what "
        "the settings give and what the preview foresees under the host's keyboard layout. The "
        "reader's keyboard is held for the test, so the swipe types into no other program. The "
        "track data is checked for the ISO/IEC 7813 form (format code, field separators, end "
        "sentinel) and the card number's Luhn digit; where the reader's key codes are read, a "
        "difference is told to be the layout's (the right keys, other characters) or the "
        "settings' (other keys). The card number is shown masked (first six and last four "
        "digits), the name as its length, the rest of the data as \"*\"; nothing of the swipe "
        "is kept. Without FILE.map the settings and the table are read back from the reader. "
        "With --simulated-reader the emulated reader types the test card. Exit status 0 when "
        "what arrived is what the settings give, 1 when it differs, 3 for a file that cannot be "
        "used, 4 when the reader or its keyboard cannot be read, 5 when no swipe came in time.");
    options_.AddFiles(command, "The settings file (default: what the reader holds).",
                      "The key code file of the \"Others\" layout (default for Others: the "
                      "built-in German table).");
    options_.AddLayout(command,
                       "The host layout the key codes are typed on, such as de or "
                       "de(nodeadkeys) (default: this host's own).");
    command
        .add_option("--timeout", timeoutSeconds_,
                    "How long to wait for the swipe, in seconds (default 30).")
        ->check(CLI::Range(1, 3600))
        ->type_name("SECONDS");
    AddJsonOption(command, "the text typed, the parts and whether it matches the settings.");
    command.add_flag("--show-card-data", showCardData_,
                     "Show the card number, the name and the rest of the track data as they "
                     "arrived instead of masked.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report && !options_.settingsFile.empty())
      invocation.report->SetFile(options_.settingsFile);
    const typing::OpenedLayout layout = options_.OpenLayout();
    const TypedSettings compared = SettingsToType(
        invocation, options_, "swipe-test", "the swipe is read against what the reader holds");
    // The connect step finds the reader (the one --device names) and holds it for the test.
    invocation.reader.Session();
    SwipeTestHeading heading{invocation.reader.ReaderPath(), "", LayoutWording(layout),
                             compared.tableWording};
    const session::CapturedSwipe swipe = invocation.reader.Options().simulated
                                             ? SimulatedSwipe(invocation, *layout.layout, heading)
                                             : CaptureSwipe(invocation, *layout.layout, heading);
    const session::SwipeReading reading =
        session::ReadSwipe(compared.settings, compared.table, *layout.layout, swipe);
    const int status = reading.Matches() ? kExitSuccess : kExitSwipeDiffers;
    if (invocation.report) {
      ReportSwipeReading(*invocation.report, reading, heading, showCardData_);
    } else {
      PrintSwipeReading(reading, heading, showCardData_, invocation.console.out);
    }
    return status;
  }

 private:
  // The emulated reader types the test card; its keyboard's presses are what arrived.
  static session::CapturedSwipe SimulatedSwipe(Invocation& invocation, typing::HostLayout& layout,
                                               SwipeTestHeading& heading) {
    const std::string& path = invocation.reader.ReaderPath();
    const std::shared_ptr<hidhost::SimHidBus> bus = invocation.reader.SimulatedBus();
    const std::optional<readersim::SimulatedSwipe> typed =
        bus ? readersim::SwipeSimulatedReader(*bus, path, readersim::TestCard()) : std::nullopt;
    if (!typed) {
      throw CommandFailure(kExitNoReader, DescribeNoSimulatedReader("swipe-test", path));
    }
    heading.keyboard = "the simulated reader typed the test card";
    std::vector<typing::TimedPress> presses;
    typing::KeyTime time{};
    for (const typing::KeyPress& press : session::PressesOfReports(typed->reports)) {
      presses.push_back({press, time});
      time += kSimulatedKeyInterval;
    }
    if (presses.empty()) {
      throw CommandFailure(kExitSwipeTimeout, "swipe-test: the simulated reader typed nothing: " +
                                                  NothingTypedAdvice());
    }
    session::CapturedSwipe swipe;
    swipe.characters = typing::TypeCapture(presses, layout);
    swipe.presses = std::move(presses);
    return swipe;
  }

  session::CapturedSwipe CaptureSwipe(Invocation& invocation, typing::HostLayout& layout,
                                      SwipeTestHeading& heading) const {
    typing::CaptureRequest request;
    request.readerPath = invocation.reader.ReaderPath();
    request.vendorId = buildconfig::READER_VENDOR_ID;
    request.productId = buildconfig::READER_PRODUCT_ID;
    request.firstKeyWait = std::chrono::seconds(timeoutSeconds_);
    const std::unique_ptr<typing::KeyCapture> capture = typing::MakeKeyCapture();
    const std::unique_ptr<typing::CaptureClock> clock = typing::SystemCaptureClock();
    std::ostream& err = invocation.console.err;
    request.held = [&err, this](const std::string& node) {
      err << "Swipe a card through the reader within " << timeoutSeconds_ << " s (its keyboard "
          << node << " is held for the test)." << std::endl;
    };
    typing::CaptureResult result = capture->Capture(request, *clock);
    heading.keyboard = "keyboard " + result.node;
    RefuseCapture(result);
    session::CapturedSwipe swipe;
    swipe.characters = typing::TypeCapture(result.presses, layout);
    swipe.presses = std::move(result.presses);
    return swipe;
  }

  void RefuseCapture(const typing::CaptureResult& result) const {
    switch (result.problem) {
      case typing::CaptureProblem::None:
        return;
      case typing::CaptureProblem::NoKeyboard:
        throw CommandFailure(kExitNoReader,
                             "swipe-test: the reader " + result.node +
                                 " has no keyboard device on this host, so what it types cannot "
                                 "be caught; check that its keyboard interface is switched on "
                                 "and that the system's keyboard driver is loaded (Linux: the "
                                 "module evdev).");
      case typing::CaptureProblem::NoAccess:
        throw CommandFailure(
            kExitNoReader,
            "swipe-test: this user may not read the reader's keyboard " + result.node + " (" +
                SystemReason(result) +
                "). Run msrctl as root or as a member of the group \"input\" (which may read "
                "every keyboard of this host), or install the udev rule 70-hid-msr-selvor.rules, "
                "which lets the user at the seat read the reader's own keyboard alone, and plug "
                "the reader in again.");
      case typing::CaptureProblem::Held:
        throw CommandFailure(kExitNoReader,
                             "swipe-test: another program holds the reader's keyboard " +
                                 result.node + " for itself; close it and try again.");
      case typing::CaptureProblem::Timeout:
        throw CommandFailure(kExitSwipeTimeout,
                             "swipe-test: no card was swiped within " +
                                 std::to_string(timeoutSeconds_) + " s (nothing came from " +
                                 result.node +
                                 "); run it again and swipe, or give more time with --timeout.");
      case typing::CaptureProblem::System:
        break;
    }
    throw CommandFailure(kExitNoReader, "swipe-test: the reader's keyboard " + result.node +
                                            " could not be read (" + SystemReason(result) +
                                            "); check the reader is attached and try again.");
  }

  static std::string SystemReason(const typing::CaptureResult& result) {
    return result.call + ": " + fileio::ErrorNumberText(result.error);
  }

  TypingOptions options_;
  int timeoutSeconds_ = kDefaultTimeoutSeconds;
  bool showCardData_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeSwipeTestCommand() {
  return std::make_unique<SwipeTestCommand>();
}

}  // namespace cli
