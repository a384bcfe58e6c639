// msrctl swipe-test on the simulated reader, which types the test card: the parts read against a
// settings file or the reader's own settings, the exit statuses, the JSON document, and the card
// data masked everywhere unless --show-card-data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/json_checker.h"
#include "session/settings_file_io.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"
#include "typing/host_layout.h"

namespace cli {
namespace {

using testing::JsonChecker;
using testing::RunOnBus;
using testing::RunResult;

// The number on the test card, in full. The tests search the output for it to show that masking
// worked, so it has to stay equal to what the simulated reader types; with another number those
// searches would pass without proving anything.
constexpr const char* kCardNumber = "4111111111111111";

// Starts each test with a reader that already holds held_, and with the same settings in a file. A
// swipe-test against heldMap_ under "us" therefore matches, and a test gets a difference by
// comparing with another file or typing on another layout, not by changing the reader.
class MsrctlSwipeTestCommandTest : public ::testing::Test {
 protected:
  MsrctlSwipeTestCommandTest() {
    held_ = session::StartupSettings();
    held_.texts[0] = "S.";    // package prefix
    held_.texts[1] = "<CR>";  // package suffix
    heldMap_ = Map("held.map", held_);
    const RunResult updated = RunOnBus(sim_.bus, {"--simulated-reader", "update", heldMap_});
    // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed update is
    // reported here and the test body still runs.
    EXPECT_EQ(updated.exitStatus, kExitSuccess) << updated.err;
  }

  std::string Map(const std::string& name, const session::ReaderSettings& settings) {
    return folder_.Write(name, session::FormatSettingsFile(settings)).string();
  }

  // Takes the arguments by value because the global option and the command are put in front of
  // them. It runs on the bus the constructor updated, so several calls in one test meet the same
  // settings.
  RunResult SwipeTest(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--simulated-reader", "swipe-test"});
    return RunOnBus(sim_.bus, arguments);
  }

  testsupport::TempFolder folder_;
  readersim::SimulatedReaderBus sim_ = testsupport::MakeBus(131);
  session::ReaderSettings held_;
  std::string heldMap_;
};

TEST_F(MsrctlSwipeTestCommandTest, TheSwipeReadPartByPartWithTheCardDataMasked) {
  const RunResult run = SwipeTest({heldMap_, "--layout", "us"});
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  // The prefix comes from the settings and is shown in clear; only what comes from the card is
  // masked.
  EXPECT_NE(run.out.find("package prefix:                 expected   \"S.\"\n"), std::string::npos)
      << run.out;
  // The number keeps its first six and last four digits: 16 digits become 411111, six asterisks
  // and 1111. The name and the data after it become one asterisk a character, nine for "TEST/CARD"
  // and seven for "2912101", so lengths can still be checked.
  EXPECT_NE(run.out.find("track 1 data:                   expected   "
                         "\"%B411111******1111^*********^*******?\"\n"
                         "  start sentinel right, end sentinel right, characters right, format "
                         "code right, field separators right, Luhn digit right; card number "
                         "411111******1111, name of 9 characters\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("track 2 data:                   expected   "
                         "\";411111******1111=*******?\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("package suffix:                 expected   \"<CR>\"\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("The reader types what the settings give.\n"), std::string::npos);
  // Both streams are searched, as card data in an error message would be exposed just as much as
  // in the report.
  for (const std::string& text : {run.out, run.err}) {
    EXPECT_EQ(text.find(kCardNumber), std::string::npos) << text;
    EXPECT_EQ(text.find("TEST/CARD"), std::string::npos) << text;
    EXPECT_EQ(text.find("2912101"), std::string::npos) << text;
  }
}

TEST_F(MsrctlSwipeTestCommandTest, WithoutAFileTheReadersOwnSettings) {
  // With no file named, the settings and the table to compare with are taken from the reader, so
  // the swipe is compared with what the constructor sent.
  const RunResult run = SwipeTest({"--layout", "us"});
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_NE(run.out.find("table English"), std::string::npos) << run.out;
}

TEST_F(MsrctlSwipeTestCommandTest, ASwipeThatDiffersNamesThePartAndWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string shown;
  };
  session::ReaderSettings otherSuffix = held_;
  otherSuffix.texts[1] = "<CR><CR>";
  session::ReaderSettings otherPrefix = held_;
  otherPrefix.texts[0] = "T.";
  // The first two files are never sent to the reader, which goes on typing "S." and one <CR>. In
  // the second case the typed "S" is not in the settings' "T." and is masked, while the "." they
  // share is shown. In the third case settings and keys agree and only the host's layout makes
  // other characters of them.
  const std::vector<Case> cases = {
      {"the reader holds another package suffix",
       {Map("suffix.map", otherSuffix), "--layout", "us"},
       "package suffix:                 DIFFERENT  \"<CR>\"; the settings give \"<CR><CR>\"\n"
       "  the reader sent other keys than these settings and their table give: it holds other "
       "settings (send them with \"msrctl update\").\n"},
      {"a letter that is not the settings' own is masked",
       {Map("prefix.map", otherPrefix), "--layout", "us"},
       "package prefix:                 DIFFERENT  \"*.\"; the settings give \"T.\"\n"},
      {"the English table on a German desk",
       {heldMap_, "--layout", "de"},
       "  the reader sent the keys its table gives, and the host's layout de made other "
       "characters of them"},
  };
  for (const Case& c : cases) {
    // Relies on the layout's name being the last argument of each case.
    SCOPED_TRACE(c.name);
    // Wine's layouts follow its X keyboard, which may have no "de".
    if (c.arguments.back() == "de" && !typing::OpenHostLayout("de").layout) continue;
    const RunResult run = SwipeTest(c.arguments);
    EXPECT_EQ(run.exitStatus, kExitSwipeDiffers) << run.err;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("The swipe differs from the settings, first in the "),
              std::string::npos);
    // A difference must not loosen the masking.
    EXPECT_EQ(run.out.find(kCardNumber), std::string::npos);
  }
}

TEST_F(MsrctlSwipeTestCommandTest, TheJsonDocument) {
  const RunResult masked = SwipeTest({heldMap_, "--layout", "us", "--json"});
  ASSERT_EQ(masked.exitStatus, kExitSuccess) << masked.err;
  EXPECT_EQ(JsonChecker::Problem(masked.out), std::nullopt) << masked.out;
  // The JSON text holds a carriage return as a backslash and an "r", hence the doubled backslash
  // in the expected strings.
  EXPECT_NE(masked.out.find("\"matches\": true"), std::string::npos) << masked.out;
  EXPECT_NE(masked.out.find("\"typed\": \"S.%B411111******1111^*********^*******?;411111******"
                            "1111=*******?\\r\""),
            std::string::npos)
      << masked.out;
  // The settings cannot tell what is on the card, so "intended" holds only the two sentinels,
  // ";?". The part still counts as expected, and "form" tells what was checked of the data itself.
  EXPECT_NE(masked.out.find("{\"part\": \"track 2 data\", \"track\": 2, \"typed\": "
                            "\";411111******1111=*******?\", \"intended\": \";?\", \"foreseen\": "
                            "\";?\", \"expected\": true, \"fault\": null, \"faultFromKeys\": "
                            "false, \"form\": {\"startSentinel\": true"),
            std::string::npos)
      << masked.out;
  EXPECT_NE(masked.out.find("\"cardNumber\": \"411111******1111\", \"nameLength\": 9}"),
            std::string::npos);
  EXPECT_EQ(masked.out.find(kCardNumber), std::string::npos);

  // The same swipe again, with the masking turned off by the option alone.
  const RunResult shown = SwipeTest({heldMap_, "--layout", "us", "--json", "--show-card-data"});
  ASSERT_EQ(shown.exitStatus, kExitSuccess) << shown.err;
  EXPECT_NE(shown.out.find("\"typed\": \"S.%B4111111111111111^TEST/CARD^2912101?;"
                           "4111111111111111=2912101?\\r\""),
            std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("\"name\": \"TEST/CARD\""), std::string::npos);

  session::ReaderSettings otherSuffix = held_;
  // The reader still sends its <CR> where these settings give no suffix, so the difference is put
  // down to the settings and not to the layout.
  otherSuffix.texts[1] = "";
  const RunResult differs = SwipeTest({Map("o.map", otherSuffix), "--layout", "us", "--json"});
  EXPECT_EQ(differs.exitStatus, kExitSwipeDiffers);
  EXPECT_EQ(JsonChecker::Problem(differs.out), std::nullopt) << differs.out;
  EXPECT_NE(differs.out.find("\"matches\": false"), std::string::npos);
  EXPECT_NE(differs.out.find("\"expected\": false, \"fault\": \"settings\""), std::string::npos);
}

TEST_F(MsrctlSwipeTestCommandTest, NothingOfTheSwipeInTheTrace) {
  // The option that shows card data is given on purpose: it applies to the report, and the trace
  // on standard error must stay free of the data even then.
  const RunResult run = SwipeTest({"--layout", "us", "--trace", "--show-card-data"});
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  // Shows that a trace was written at all; the two searches below would also pass on an empty one.
  EXPECT_NE(run.err.find("get "), std::string::npos) << run.err;  // the read-back is traced
  EXPECT_EQ(run.err.find(kCardNumber), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("TEST/CARD"), std::string::npos) << run.err;
}

TEST_F(MsrctlSwipeTestCommandTest, BadOptionsAndAReaderThatTypesNothing) {
  // x.key is never written, yet the status is a usage error and not a file problem: the option is
  // refused without a settings file, whether or not the key file exists.
  EXPECT_EQ(SwipeTest({"--key-file", "x.key", "--layout", "us"}).exitStatus, kExitUsage);
  EXPECT_EQ(SwipeTest({"--timeout", "0", "--layout", "us"}).exitStatus, kExitUsage);
  EXPECT_EQ(SwipeTest({(folder_.path() / "missing.map").string(), "--layout", "us"}).exitStatus,
            kExitFileProblem);
  // Needs a new bus, since the fixture's reader has been given settings and would type.
  const RunResult blank = RunOnBus(testsupport::MakeBus(131).bus,
                                   {"--simulated-reader", "swipe-test", "--layout", "us"});
  EXPECT_EQ(blank.exitStatus, kExitSwipeTimeout);
  EXPECT_NE(blank.err.find("typed nothing"), std::string::npos) << blank.err;
}

}  // namespace
}  // namespace cli
