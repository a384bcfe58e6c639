// msrctl check-layout and preview: a table typed on libxkbcommon's layouts, and a swipe's preview
// from a settings file and from what a simulated reader holds.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/json_text.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/json_checker.h"
#include "keytext/key_code_file.h"
#include "session/settings_file_io.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"
#include "typing/host_layout.h"

namespace cli {
namespace {

// These cases are written against xkeyboard-config's layouts; a host without them (Wine has the
// US layout alone) cannot type what they check.
#define SKIP_WITHOUT_GERMAN_LAYOUT()                                      \
  if (!typing::OpenHostLayout("de").layout) {                             \
    GTEST_SKIP() << "this host has no German keyboard layout to type on"; \
  }

using testing::JsonChecker;
using testing::RunOnBus;
using testing::RunResult;
using testsupport::TempFolder;

// Holds two settings files and one simulated reader that has not been updated. A test that wants
// the reader to hold settings must run update first, as the comparison of file and reader below
// does. The calls counted on sim_ add up over all the runs of one test.
class MsrctlTypingTest : public ::testing::Test {
 protected:
  MsrctlTypingTest() {
    keytext::LanguageTable english{};
    keytext::FillLanguageTables(english, german_);
    session::ReaderSettings others = session::StartupSettings();
    // Without a key code file this language makes the commands use the built-in German table, as
    // the expected text "German (built-in)" below shows.
    others.language = session::kLanguageOthers;
    othersMap_ = folder_.Write("others.map", session::FormatSettingsFile(others)).string();
    session::ReaderSettings sample = session::StartupSettings();
    sample.texts[1] = "<CR>";  // package suffix
    sample.texts[2] = "T1:";   // track 1 prefix
    sampleMap_ = folder_.Write("sample.map", session::FormatSettingsFile(sample)).string();
  }

  // Adds nothing to the arguments, so each call spells out the whole command.
  RunResult Run(std::vector<std::string> arguments) { return RunOnBus(sim_.bus, arguments); }

  TempFolder folder_;
  keytext::LanguageTable german_{};
  std::string othersMap_;
  std::string sampleMap_;
  readersim::SimulatedReaderBus sim_ = testsupport::MakeBus(131);
};

TEST_F(MsrctlTypingTest, CheckLayoutExitStatuses) {
  // Has to stand in the test body itself: GTEST_SKIP returns from the function it is used in, so
  // inside a helper it would leave only the helper.
  SKIP_WITHOUT_GERMAN_LAYOUT();
  // A table holds two bytes a character, the modifier at 2 * code and the usage after it; "<" is
  // 60, so its usage is at 121. On a German keyboard "<", ">" and "|" share one key, so all three
  // get the usage 0x64 and differ in their modifier. These are the three characters the built-in
  // table gets wrong under "de", and with them replaced all 96 come out right.
  keytext::LanguageTable fixed = german_;
  fixed[2 * '<' + 1] = 0x64;
  fixed[2 * '>' + 1] = 0x64;
  fixed[2 * '>'] = 1;
  fixed[2 * '|' + 1] = 0x64;
  fixed[2 * '|'] = 6;
  const std::string fixedKey =
      folder_.Write("fixed.key", keytext::FormatKeyCodeFile(fixed)).string();
  // One entry is not a whole table, so the file exists but is refused as a file problem.
  const std::string shortKey = folder_.Write("short.key", "0x00= 0,0\r\n").string();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;  // a part of standard output
    std::string err;  // a part of standard error
  };
  // The counts depend on both table and layout. The German table types "^" as a dead key followed
  // by Space, which gives "^" under "de"; under "de(nodeadkeys)" both keys type at once and the
  // result is "^ ", a character too many.
  const std::vector<Case> cases = {
      {"English under us",
       {"check-layout", "--layout", "us"},
       kExitSuccess,
       "Layout us, table English: all 96 characters come out right.\n",
       ""},
      {"English under de",
       {"check-layout", "--layout", "de"},
       kExitSomeMistyped,
       "table English: 31 of 96 characters come out wrong.\n",
       ""},
      {"the built-in German table under de",
       {"check-layout", othersMap_, "--layout", "de"},
       kExitSomeMistyped,
       "table German (built-in): 3 of 96 characters come out wrong.\n  \"<\" (usage 44) types "
       "\" \"\n",
       ""},
      {"German without dead keys",
       {"check-layout", othersMap_, "--layout", "de(nodeadkeys)"},
       kExitSomeMistyped,
       "  \"^\" (usage 53, a dead key, then Space) types \"^ \"",
       ""},
      {"a key code file made for de",
       {"check-layout", othersMap_, "--key-file", fixedKey, "--layout", "de"},
       kExitSuccess,
       "all 96 characters come out right",
       ""},
      {"English under gb",
       {"check-layout", "--layout", "gb"},
       kExitSomeMistyped,
       "6 of 96 characters",
       ""},
      {"English under fr",
       {"check-layout", "--layout", "fr"},
       kExitSomeMistyped,
       "49 of 96 characters",
       ""},
      {"an unknown layout",
       {"check-layout", "--layout", "xx"},
       kExitUsage,
       "",
       "msrctl: this host has no keyboard layout \"xx\": the layouts and their variants are "
       "listed in"},
      {"an unknown variant",
       {"check-layout", "--layout", "de(xx)"},
       kExitUsage,
       "",
       "no keyboard layout \"de(xx)\""},
      {"a key code file that does not read",
       {"check-layout", "--key-file", shortKey},
       kExitFileProblem,
       "",
       "msrctl: "},
      {"a settings file that is missing",
       {"check-layout", "none.map"},
       kExitFileProblem,
       "",
       "msrctl: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = Run(c.arguments);
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    // An empty expected part is found in any text, so the cases that leave it empty check nothing
    // here.
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // For the same reason a case that expects no message needs this stricter check, or an
    // unexpected one would go unnoticed.
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
  // Nothing reaches a reader.
  EXPECT_EQ(sim_.bus->CountCalls("SetFeature"), 0);
}

TEST_F(MsrctlTypingTest, CheckLayoutAsJson) {
  SKIP_WITHOUT_GERMAN_LAYOUT();
  const RunResult run = Run({"check-layout", "--layout", "de", "--json"});
  EXPECT_EQ(run.exitStatus, kExitSomeMistyped);
  EXPECT_EQ(JsonChecker::Problem(run.out), std::nullopt) << run.out;
  const Json document = Json::parse(run.out);
  EXPECT_EQ(document["schema"], 1);
  EXPECT_EQ(document["layout"], "de");
  EXPECT_EQ(document["table"], "English");
  EXPECT_EQ(document["checked"], 96);
  const Json& wrong = document["wrong"];
  // The same 31 that the text output gives for English under "de"; fatal, as the lookups below
  // make no sense on another list.
  ASSERT_EQ(wrong.size(), 31u) << run.out;
  // Finds the entry by character code, so the test does not depend on the order of the list. With
  // no such entry it gives a null value, which then fails the comparison and is printed.
  const auto entry = [&wrong](int code) {
    for (const Json& character : wrong) {
      if (character["code"] == code) return character;
    }
    return Json();
  };
  // The table sends ";" as the key with usage 51, which carries "ö" on a German keyboard.
  EXPECT_EQ(entry(59), (Json{{"code", 59},
                             {"character", ";"},
                             {"modifier", 0},
                             {"usage", 51},
                             {"typed", "\u00f6"},
                             {"effect", "typed"}}));
  // Usage 46 is a dead key under "de": pressed alone it types nothing, so "typed" is empty and
  // "effect" tells why.
  EXPECT_EQ(entry(61), (Json{{"code", 61},
                             {"character", "="},
                             {"modifier", 0},
                             {"usage", 46},
                             {"typed", ""},
                             {"effect", "dead key"}}));
}

TEST_F(MsrctlTypingTest, FindRanksTheLayoutsATableWasMadeFor) {
  SKIP_WITHOUT_GERMAN_LAYOUT();
  const RunResult run = Run({"check-layout", othersMap_, "--find"});
  // Searching for layouts succeeds even though the best known match is not perfect; checking the
  // same table against "de" ends with kExitSomeMistyped.
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  // The line break and indent tie the name to the start of a line, and the space after it keeps a
  // variant such as "de(nodeadkeys)" from matching.
  const std::string first = "\n  de ";
  EXPECT_NE(run.out.find(first), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("93 of 96"), std::string::npos) << run.out;
}

TEST_F(MsrctlTypingTest, PreviewOfASettingsFileOnAGermanDesk) {
  // Copied into a string because the text behind the returned pointer may change with the next
  // setlocale call. The locale belongs to the whole process, so it is put back at the end, and the
  // checks in between are non-fatal so that a failure cannot return before that.
  SKIP_WITHOUT_GERMAN_LAYOUT();
  // The terminal takes UTF-8.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const RunResult run = Run({"preview", sampleMap_, "--layout", "de", "--unreadable", "1"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.err, "");
  // Track 1 is unreadable, so its error message, empty here, stands in place of its data. The dead
  // key for "=" swallows the "2" that follows, and "2912101" arrives as "912101". The five wrong
  // characters are ":", ";", "=", "2" and "?". The exit status is still success, unlike that of
  // check-layout.
  const std::string expected =
      "Layout de, table English.\n"
      "package prefix:                 \"\" types \"\"\n"
      "track 1 prefix:                 \"T1:\" types \"T1Ö\"\n"
      "  wrong: \":\" (Shift + usage 51) types \"Ö\"\n"
      "track 1 error message:          \"\" types \"\"\n"
      "track 1 suffix:                 \"\" types \"\"\n"
      "track 2 prefix:                 \"\" types \"\"\n"
      "track 2 data:                   \";4111111111111111=2912101?\" types "
      "\"ö4111111111111111912101_\"\n"
      "  wrong: \";\" (usage 51) types \"ö\"\n"
      "  wrong: \"=\" (usage 46) types nothing (a dead key: it waits for the next key)\n"
      "  wrong: \"2\" (usage 31) types \"\" (after a dead key it does not combine with; other "
      "programs may type it)\n"
      "  wrong: \"?\" (Shift + usage 56) types \"_\"\n"
      "track 2 suffix:                 \"\" types \"\"\n"
      "track 3 prefix:                 \"\" types \"\"\n"
      "track 3 error message:          \"\" types \"\"\n"
      "track 3 suffix:                 \"\" types \"\"\n"
      "delimiter after a good read:    \"\" types \"\"\n"
      "package suffix:                 \"<CR>\" types \"<CR>\"\n"
      "The host types: \"T1Öö4111111111111111912101_<CR>\"\n"
      "5 characters come out wrong under this layout.\n";
  EXPECT_EQ(run.out, expected);
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(MsrctlTypingTest, PreviewAsJsonAndOfWhatTheReaderHolds) {
  const RunResult file = Run({"preview", sampleMap_, "--layout", "us", "--json"});
  EXPECT_EQ(file.exitStatus, kExitSuccess) << file.err;
  EXPECT_EQ(JsonChecker::Problem(file.out), std::nullopt) << file.out;
  const Json fromFile = Json::parse(file.out);
  EXPECT_EQ(fromFile["typed"],
            "T1:%B4111111111111111^TEST/CARD^2912101?;4111111111111111=2912101?\r");
  const Json& keystrokes = fromFile["keystrokes"];
  // Fatal, because the three entries are read by index right after it.
  ASSERT_GE(keystrokes.size(), 3u);
  // The track 1 prefix "T1:" key by key: "T" is Shift (modifier 2) with usage 23, "1" is usage 30
  // alone, and ":" is Shift with usage 51.
  EXPECT_EQ(keystrokes[0], (Json{{"modifier", 2}, {"usage", 23}}));
  EXPECT_EQ(keystrokes[1], (Json{{"modifier", 0}, {"usage", 30}}));
  EXPECT_EQ(keystrokes[2], (Json{{"modifier", 2}, {"usage", 51}}));
  // Calling back() on an empty list is undefined, so the test stops here in that case.
  ASSERT_FALSE(fromFile["parts"].empty());
  // The token <CR> stands for two bytes, CR and LF, but the host gets a single carriage return
  // from it. The track is null because the suffix belongs to the whole package.
  EXPECT_EQ(fromFile["parts"].back(), (Json{{"part", "package suffix"},
                                            {"track", nullptr},
                                            {"bytes", "\r\n"},
                                            {"typed", "\r"},
                                            {"wrong", Json::array()}}));

  // Without a file the reader's settings and table are read back: after an update of the same
  // file they give the same preview.
  ASSERT_EQ(Run({"update", sampleMap_}).exitStatus, kExitSuccess);
  // Taken after the update, whose own SetFeature calls would otherwise be counted with those of
  // the read-back.
  const int sent = sim_.bus->CountCalls("SetFeature");
  const RunResult reader = Run({"preview", "--layout", "us", "--json"});
  EXPECT_EQ(reader.exitStatus, kExitSuccess) << reader.err;
  const Json fromReader = Json::parse(reader.out);
  EXPECT_EQ(fromReader["parts"], fromFile["parts"]);
  EXPECT_EQ(fromReader["keystrokes"], fromFile["keystrokes"]);
  // Reading back sends only the read requests.
  EXPECT_EQ(sim_.bus->CountCalls("SetFeature") - sent, 5);
}

TEST_F(MsrctlTypingTest, PreviewRefusesWhatItCannotShow) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  // The key code file in the first case does not exist, but it is refused for lack of a settings
  // file before that could matter. The second case names no message, so only its status and the
  // empty output are checked.
  const std::vector<Case> cases = {
      {"a key code file without a settings file",
       {"preview", "--key-file", "x.key", "--layout", "us"},
       kExitUsage,
       "--key-file goes with a settings file"},
      {"a track that is not a track", {"preview", sampleMap_, "--unreadable", "4"}, kExitUsage, ""},
      {"track data the reader's code page cannot hold",
       {"preview", sampleMap_, "--layout", "us", "--track3",
        "\xE2\x82\xAC\xE2\x80\xA0\xF0\x9F\x98\x80"},
       kExitUsage,
       "preview --track3: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = Run(c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    // The arguments are checked before anything is printed, so a refusal leaves no half of a
    // preview on standard output.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace cli
