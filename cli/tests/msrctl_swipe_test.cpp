// msrctl swipe: a card swiped through the simulated reader, which types it with what it holds,
// and what the host makes of the key presses its keyboard reported; the same settings give the
// same key presses in "preview", the suite's model of a swipe.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/json_checker.h"
#include "keytext/key_code_file.h"
#include "session/settings_file_io.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"
#include "typing/host_layout.h"

namespace cli {
namespace {

using testing::JsonChecker;
using testing::RunOnBus;
using testing::RunResult;
using testsupport::TempFolder;

// The JSON value of the document's member `name` that starts with `open` and ends at the first
// `close` after it, or "" when there is none. The document-level members follow "layout".
std::string Member(const std::string& document, const std::string& name, char open, char close) {
  // The search starts at the first "layout" member, so a member of the same name ahead of it is
  // passed over. A document without "layout" gives "", as a missing member does.
  const std::size_t layout = document.find("\"layout\": ");
  if (layout == std::string::npos) return "";
  const std::string key = "\"" + name + "\": ";
  // The value's opening character is part of what is looked for, so a member of that name with
  // another kind of value, such as null where a string is asked for, does not match.
  const std::size_t at = document.find(key + open, layout);
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size();
  // The search for the end begins one past the opening character. For a string both delimiters are
  // the same quote, and from start itself the opening quote would be found as its own end. An
  // array ends at its first "]", which suits the flat lists read here but would cut a nested one
  // short.
  std::size_t end = document.find(close, start + 1);
  // A string ends at the first quote that no backslash escapes.
  while (open == '"' && end != std::string::npos && document[end - 1] == '\\') {
    end = document.find(close, end + 1);
  }
  // The result keeps both delimiters: an empty array comes back as "[]", of size 2, and a string
  // comes back with its quotes, which the expected values below therefore carry too.
  return end == std::string::npos ? "" : document.substr(start, end - start + 1);
}

// Gives each test the German table as a key code file, and two helpers that write settings to a
// file and run update and swipe one after the other. The reader is not a member: each call of
// SwipeAfterUpdate makes its own, so no settings pass from one swipe to the next.
class MsrctlSwipeTest : public ::testing::Test {
 protected:
  MsrctlSwipeTest() {
    // FillLanguageTables fills two tables at once; the English one is only there to be passed and
    // is dropped.
    keytext::LanguageTable english{};
    keytext::FillLanguageTables(english, german_);
    germanKey_ = folder_.Write("german.key", keytext::FormatKeyCodeFile(german_)).string();
  }

  std::string Map(const std::string& name, const session::ReaderSettings& settings) {
    return folder_.Write(name, session::FormatSettingsFile(settings)).string();
  }

  // The settings sent to a new simulated reader, then a swipe through it.
  RunResult SwipeAfterUpdate(const std::vector<std::string>& update,
                             const std::vector<std::string>& swipe) {
    // Both commands run on this one bus, because the swipe types with what the update left in the
    // reader.
    readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
    std::vector<std::string> updateArguments{"--simulated-reader", "update"};
    updateArguments.insert(updateArguments.end(), update.begin(), update.end());
    const RunResult updated = RunOnBus(sim.bus, updateArguments);
    // A non-fatal check, since ASSERT_EQ can only be used in a function that returns void. After a
    // failed update the swipe still runs, and its result is to be read together with this failure.
    EXPECT_EQ(updated.exitStatus, kExitSuccess) << updated.err;
    std::vector<std::string> swipeArguments{"--simulated-reader", "swipe"};
    swipeArguments.insert(swipeArguments.end(), swipe.begin(), swipe.end());
    return RunOnBus(sim.bus, swipeArguments);
  }

  TempFolder folder_;
  keytext::LanguageTable german_{};
  std::string germanKey_;
};

TEST_F(MsrctlSwipeTest, TheSameSettingsGiveTheSameKeyPressesAsThePreview) {
  // Dead keys, AltGr and Shift of the German table, control-code tokens, CR LF, changed modes,
  // sentinels and order.
  session::ReaderSettings german = testsupport::SampleUpdateSettings();
  // The table sent with --key-file goes with this language setting, so the German cases below pass
  // both together.
  german.language = session::kLanguageOthers;
  // On a German keyboard "^" and "`" are dead keys and "@" and "{" need AltGr; the last token
  // stands for a control code.
  german.texts[0] = "^`@{<0x1B>";
  const std::string sampleMap = Map("sample.map", testsupport::SampleUpdateSettings());
  const std::string germanMap = Map("german.map", german);
  const std::string startupMap = Map("startup.map", session::StartupSettings());
  struct Case {
    const char* name;
    std::vector<std::string> files;  // the settings file and its key code file
    // Must begin with "--layout" and the layout's name, because the loop below replaces element 1
    // when the host lacks that layout.
    std::vector<std::string> card;   // layout and card options
  };
  const std::vector<Case> cases = {
      {"start-up settings on us", {startupMap}, {"--layout", "us"}},
      {"start-up settings on de, track 2 unreadable",
       {startupMap},
       {"--layout", "de", "--unreadable", "2"}},
      {"tokens, modes, sentinels and order", {sampleMap}, {"--layout", "us"}},
      {"a card of its own",
       {sampleMap},
       {"--layout", "us", "--track1", "AB^C", "--track3", "0123=45", "--unreadable", "2"}},
      {"the German table from a key code file on de",
       {germanMap, "--key-file", germanKey_},
       {"--layout", "de"}},
      {"the German table on de(nodeadkeys), no track read",
       {germanMap, "--key-file", germanKey_},
       {"--layout", "de(nodeadkeys)", "--unreadable", "1,2,3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, as c is const and the layout may have to be replaced; swipe and preview are then
    // both given this same list.
    std::vector<std::string> swipe = c.card;
    // A host without the layout (Wine's follow its X keyboard) types on us: the key presses do
    // not depend on the layout.
    if (!typing::OpenHostLayout(swipe[1]).layout) swipe[1] = "us";
    swipe.push_back("--json");
    const RunResult swiped = SwipeAfterUpdate(c.files, swipe);
    ASSERT_EQ(swiped.exitStatus, kExitSuccess) << swiped.err;
    EXPECT_EQ(JsonChecker::Problem(swiped.out), std::nullopt);

    // The preview takes the settings from the files themselves and runs on a new bus, so the two
    // results come by different ways: one through a reader that was updated, the other straight
    // from the file.
    std::vector<std::string> preview{"preview"};
    preview.insert(preview.end(), c.files.begin(), c.files.end());
    preview.insert(preview.end(), swipe.begin(), swipe.end());
    const RunResult previewed = RunOnBus(testsupport::MakeBus(131).bus, preview);
    ASSERT_EQ(previewed.exitStatus, kExitSuccess) << previewed.err;

    const std::string keystrokes = Member(swiped.out, "keystrokes", '[', ']');
    // Member gives "" for a missing member and "[]" for an empty list. Without this check two
    // documents that both lack key presses would compare as equal.
    EXPECT_GT(keystrokes.size(), 2u);
    EXPECT_EQ(keystrokes, Member(previewed.out, "keystrokes", '[', ']'));
    EXPECT_EQ(Member(swiped.out, "typed", '"', '"'), Member(previewed.out, "typed", '"', '"'));
  }
}

TEST_F(MsrctlSwipeTest, PrintsTheKeyPressesAndTheHostsTextAsThePreviewDoes) {
  session::ReaderSettings settings = session::StartupSettings();
  settings.texts[1] = "<CR>";  // package suffix
  const RunResult run = SwipeAfterUpdate({Map("s.map", settings)}, {"--layout", "us"});
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.err, "");
  // The count follows from the text: track 1 is 37 characters with its sentinels (2 + 16 + 1 + 9 +
  // 1 + 7 + 1), track 2 is 26 (1 + 16 + 1 + 7 + 1), and the suffix adds one key, which makes 64.
  EXPECT_EQ(run.out,
            "The simulated reader sim:reader0 typed:\n"
            "Layout us, table the reader's.\n"
            "64 key presses.\n"
            "The host types: \"%B4111111111111111^TEST/CARD^2912101?;4111111111111111=2912101?"
            "<CR>\"\n");
}

TEST_F(MsrctlSwipeTest, TheJsonGivesTheInputReportsTheReaderSentWithAKeyUpAfterEach) {
  session::ReaderSettings settings = session::StartupSettings();
  // Track 2 alone; the test card's track 2 typed with sentinels ";" and "?".
  settings.trackModes = {0, 2, 0};
  const RunResult run =
      SwipeAfterUpdate({Map("s.map", settings)}, {"--layout", "us", "--track2", "1=", "--json"});
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(Member(run.out, "reader", '"', '"'), "\"sim:reader0\"");
  // Four characters give eight reports. The second byte is the modifier and the fourth the key's
  // usage in hexadecimal: 0x33 is 51 for ";", 0x1e is 30 for "1", 0x2e is 46 for "=", and 0x38 is
  // 56, with Shift, for "?". The empty report releases the key; without it a host would take the
  // same digit twice in a row for one key held down.
  EXPECT_EQ(Member(run.out, "reports", '[', ']'),
            "[\"00 00 00 33 00 00 00 00 00\", \"00 00 00 00 00 00 00 00 00\", "
            "\"00 00 00 1e 00 00 00 00 00\", \"00 00 00 00 00 00 00 00 00\", "
            "\"00 00 00 2e 00 00 00 00 00\", \"00 00 00 00 00 00 00 00 00\", "
            "\"00 02 00 38 00 00 00 00 00\", \"00 00 00 00 00 00 00 00 00\"]");
  // The key presses are read from the reports above, in decimal and without the releases, so eight
  // reports become four entries.
  EXPECT_EQ(Member(run.out, "keystrokes", '[', ']'),
            "[{\"modifier\": 0, \"usage\": 51}, {\"modifier\": 0, \"usage\": 30}, "
            "{\"modifier\": 0, \"usage\": 46}, {\"modifier\": 2, \"usage\": 56}]");
  EXPECT_EQ(Member(run.out, "typed", '"', '"'), "\";1=?\"");
}

TEST_F(MsrctlSwipeTest, AReaderWithoutSettingsTypesNothingAndSaysWhatToDo) {
  // A new bus that has had no update. Typing nothing is still a success for swipe, whereas
  // swipe-test ends with a status of its own in that case.
  const RunResult run =
      RunOnBus(testsupport::MakeBus(131).bus, {"--simulated-reader", "swipe", "--layout", "us"});
  EXPECT_EQ(run.exitStatus, kExitSuccess);
  EXPECT_NE(run.out.find("0 key presses.\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("It typed nothing"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("update FILE.map"), std::string::npos) << run.out;
}

TEST_F(MsrctlSwipeTest, RefusedWithoutTheSimulatedReaderOrOnADeviceThatIsNone) {
  readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
  const RunResult real = RunOnBus(sim.bus, {"swipe"});
  EXPECT_EQ(real.exitStatus, kExitUsage);
  EXPECT_EQ(real.out, "");
  EXPECT_EQ(real.err,
            "msrctl: swipe: only the simulated reader can be made to swipe a card; a reader on "
            "this machine types what it reads when a card is swiped through it. Run \"msrctl "
            "--simulated-reader=STATE swipe\" to swipe through a simulated reader, or \"msrctl "
            "preview FILE.map\" to see what a swipe types with a settings file.\n");
  // The refusal comes before the device is opened. This has to be checked before the second run
  // below, which uses the same bus and would add to its counts.
  EXPECT_TRUE(sim.bus->DeliveredInputReports().empty());
  EXPECT_EQ(sim.bus->CountCalls("OpenPath"), 0);

  // With this reader plugged in, the option is given but the interface found is not a simulated
  // reader, so the exit status changes from a usage error to no reader.
  testsupport::PlugScriptedReader(sim, 131);
  const RunResult scripted = RunOnBus(sim.bus, {"--simulated-reader", "swipe", "--layout", "us"});
  EXPECT_EQ(scripted.exitStatus, kExitNoReader);
  EXPECT_EQ(scripted.out, "");
  EXPECT_NE(scripted.err.find("swipe: the interface sim:scripted is no simulated reader"),
            std::string::npos)
      << scripted.err;
}

TEST_F(MsrctlSwipeTest, BadOptionsAreRefusedBeforeTheReaderIsTouched) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"a track that is not a track", {"--unreadable", "4"}, kExitUsage, "--unreadable"},
      {"a layout this host does not have", {"--layout", "xx"}, kExitUsage, "xx"},
      {"track data outside the reader's code page",
       {"--layout", "us", "--track1", "\xE2\x82\xAC\xE2\x80\xA8"},
       kExitUsage,
       "swipe --track1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bus for each case, so that the count of zero opens at the end speaks for this case
    // alone.
    readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
    std::vector<std::string> arguments{"--simulated-reader", "swipe"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const RunResult run = RunOnBus(sim.bus, arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    // The cases share one exit status, so only this piece of the message shows that the run was
    // refused for the intended reason.
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(sim.bus->CountCalls("OpenPath"), 0);
  }
}

}  // namespace
}  // namespace cli
