/*
 * Checks the verdict CheckUpdateFiles gives on a settings file and an optional key code file, and
 * that the table it read is the one that gets sent. Two helpers build the files as text: the
 * sample settings with one line swapped, and a key code file of a chosen length with at most one
 * broken line. TempFolder puts them on disk, and session rigs show what the reader holds after an
 * update.
 */
#include "session/update_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keytext/key_code_file.h"
#include "session/settings_file_io.h"
#include "testsupport/session_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

using testsupport::TempFolder;

// The sample settings file with line `lineNumber` (1 to 26) replaced by `line`.
std::string SampleFileWithLine(int lineNumber, const std::string& line) {
  const std::string file = FormatSettingsFile(testsupport::SampleUpdateSettings());
  std::string result;
  std::size_t start = 0;
  // Counting starts at 1, so a lineNumber of 0 matches no line and the sample comes back whole.
  for (int number = 1; start < file.size(); ++number) {
    // end lies just past the CR LF. A copied line therefore keeps its ending, while the
    // replacement needs one added.
    const std::size_t end = file.find("\r\n", start) + 2;
    result += number == lineNumber ? line + "\r\n" : file.substr(start, end - start);
    start = end;
  }
  return result;
}

// Writes `count` lines; the one at `invalidLine`, counted from 0, has no separator. The default of
// -1 matches no line. The numbers run from 0 to 99 and start over, so the line at k = 100 holds 0
// again and the 128 lines stay within two digits.
std::string KeyCodeFileLines(int count, int invalidLine = -1) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += k == invalidLine ? "no separator\r\n" : "c= 0," + std::to_string(k % 100) + "\r\n";
  }
  return text;
}

TEST(UpdateFilesTest, ACompleteEnglishFileIsReadyAndANamedKeyCodeFileIsNotRead) {
  TempFolder folder;
  const auto path = folder.Write("sample.map", SampleFileWithLine(0, ""));

  // The named key code file does not exist, so trying to read it would turn the result into
  // KeyCodeFileFailed.
  const UpdateFiles files = CheckUpdateFiles(path, "/nonexistent/missing.key");

  EXPECT_EQ(files.result, UpdateFilesResult::Ready);
  EXPECT_EQ(files.settings.texts[2], "T1<CR>");
  EXPECT_EQ(files.settings.outputOrder, 4);
  EXPECT_EQ(files.settings.language, kLanguageEnglish);
  // The unused name is not taken into the settings either.
  EXPECT_EQ(files.settings.keyCodeFile, "");
  EXPECT_FALSE(files.keyCodeFile.has_value());
  keytext::LanguageTable english{};
  keytext::LanguageTable alternate{};
  keytext::FillLanguageTables(english, alternate);
  EXPECT_EQ(files.languageTable, english);
}

TEST(UpdateFilesTest, OthersWithAGoodKeyCodeFileIsReadyAndNamesIt) {
  TempFolder folder;
  const auto map = folder.Write("others.map", SampleFileWithLine(13, "L:1"));
  const auto key = folder.Write("good.key", KeyCodeFileLines(128));

  const UpdateFiles files = CheckUpdateFiles(map, key.string());

  EXPECT_EQ(files.result, UpdateFilesResult::Ready);
  EXPECT_EQ(files.settings.language, kLanguageOthers);
  EXPECT_EQ(files.settings.keyCodeFile, key.string());
  // The table the key code file gives over the built-in alternate one.
  keytext::LanguageTable english{};
  keytext::LanguageTable expected{};
  keytext::FillLanguageTables(english, expected);
  // ReadKeyCodeFile works on the table it is given, so `expected` has to hold the built-in
  // alternate table first, in the same order as in CheckUpdateFiles.
  ASSERT_EQ(keytext::ReadKeyCodeFile(key, expected, {}).outcome, keytext::KeyCodeFileOutcome::Read);
  EXPECT_EQ(files.languageTable, expected);
  // Rules out the English table, which languageTable holds until the key code file has been read.
  EXPECT_NE(files.languageTable, english);
}

// The key code file is read once: what was checked is what is sent, even when the file changes or
// goes away in between.
TEST(UpdateFilesTest, TheCheckedTableIsSentWithoutReadingTheKeyCodeFileAgain) {
  TempFolder folder;
  const auto map = folder.Write("others.map", SampleFileWithLine(13, "L:1"));
  const auto key = folder.Write("good.key", KeyCodeFileLines(128));
  const UpdateFiles files = CheckUpdateFiles(map, key.string());
  ASSERT_EQ(files.result, UpdateFilesResult::Ready);
  // What the reader holds after an update from the file as it was checked.
  testsupport::SessionRig reference;
  ASSERT_EQ(reference.Connect().result, ConnectResult::Found);
  // This Update is given no table and goes by the key code file named in the settings, so it has
  // to run before the loop below changes that file.
  ASSERT_TRUE(reference.session.Update(files.settings).AllAccepted());
  const auto expected = reference.Reader().LanguageTable();
  // The first round breaks the eighth line of the file, counted from 0 as 7. The empty string of
  // the second round stands for removing it.
  for (const std::string& changed : {KeyCodeFileLines(128, 7), std::string()}) {
    if (changed.empty()) {
      std::filesystem::remove(key);
    } else {
      folder.Write("good.key", changed);
    }
    // A new rig in each round, so the table compared below can only come from this round's update.
    testsupport::SessionRig rig;
    ASSERT_EQ(rig.Connect().result, ConnectResult::Found);
    const UpdateOutcome outcome = rig.session.Update(files.settings, files.languageTable);
    EXPECT_TRUE(outcome.AllAccepted());
    // A key code file read during this update would have met a broken line or no file at all;
    // these two checks expect no trace of that.
    EXPECT_FALSE(outcome.keyCodeFile.has_value());
    EXPECT_TRUE(rig.keyCodeFileProblems.empty());
    EXPECT_EQ(rig.Reader().LanguageTable(), expected) << (changed.empty() ? "removed" : "changed");
  }
}

TEST(UpdateFilesTest, EachFaultOfEitherFileIsARefusalThatSaysWhere) {
  TempFolder folder;
  const std::string others = SampleFileWithLine(13, "L:1");
  const std::string full = SampleFileWithLine(0, "");
  const auto goodKey = folder.Write("good.key", KeyCodeFileLines(128));
  // One refusal and where it must point. Fields that do not belong to the expected result are
  // filled with 0 or kRead, and the switch below does not look at them.
  struct Case {
    const char* name;
    std::string settingsFile;  // empty: no such file
    std::optional<std::string> keyCodeFile;
    UpdateFilesResult result;
    int stopLine;                            // for SettingsStopped
    keytext::KeyCodeFileOutcome keyOutcome;  // for KeyCodeFileFailed
    int keyLinesRead;
  };
  constexpr keytext::KeyCodeFileOutcome kRead = keytext::KeyCodeFileOutcome::Read;
  const std::string missingKey = (folder.path() / "missing.key").string();
  const std::vector<Case> cases = {
      {"missing settings file", "", std::nullopt, UpdateFilesResult::SettingsUnreadable, 0, kRead,
       0},
      {"settings file of 20 lines", full.substr(0, full.find("TK2ErrMsg:")), std::nullopt,
       UpdateFilesResult::SettingsStopped, 21, kRead, 0},
      {"language 2", SampleFileWithLine(13, "L:2"), goodKey.string(),
       UpdateFilesResult::SettingsStopped, 13, kRead, 0},
      {"track mode 3", SampleFileWithLine(10, "TK2M:3"), std::nullopt,
       UpdateFilesResult::SettingsStopped, 10, kRead, 0},
      {"Others without a key code file", others, std::nullopt,
       UpdateFilesResult::KeyCodeFileNotNamed, 0, kRead, 0},
      {"Others with a missing key code file", others, missingKey,
       UpdateFilesResult::KeyCodeFileFailed, 0, keytext::KeyCodeFileOutcome::Failed, 0},
      {"Others with an invalid sixth line", others,
       folder.Write("invalid.key", KeyCodeFileLines(128, 5)).string(),
       UpdateFilesResult::KeyCodeFileFailed, 0, keytext::KeyCodeFileOutcome::InvalidLine, 5},
      {"Others with a short key code file", others,
       folder.Write("short.key", KeyCodeFileLines(100)).string(),
       UpdateFilesResult::KeyCodeFileFailed, 0, keytext::KeyCodeFileOutcome::Failed, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto map = c.settingsFile.empty() ? folder.path() / "none.map"
                                            : folder.Write("case.map", c.settingsFile);
    const UpdateFiles files = CheckUpdateFiles(map, c.keyCodeFile);
    EXPECT_EQ(files.result, c.result);
    switch (c.result) {
      case UpdateFilesResult::SettingsUnreadable:
        EXPECT_NE(files.settingsReadError.find("none.map"), std::string::npos);
        break;
      case UpdateFilesResult::SettingsStopped:
        // The assertion leaves the test when there is no stop, so the lines below can dereference
        // it.
        ASSERT_TRUE(files.settingsStop.has_value());
        EXPECT_EQ(files.settingsStop->lineNumber, c.stopLine);
        EXPECT_FALSE(files.settingsStop->reason.empty());
        break;
      case UpdateFilesResult::KeyCodeFileFailed:
        ASSERT_TRUE(files.keyCodeFile.has_value());
        // The report keeps the path as the text that was passed in, not in its converted form.
        EXPECT_EQ(files.keyCodeFile->path, *c.keyCodeFile);
        EXPECT_EQ(files.keyCodeFile->result.outcome, c.keyOutcome);
        EXPECT_EQ(files.keyCodeFile->result.linesRead, c.keyLinesRead);
        break;
      // Named instead of left to a default, so a compiler can warn when a new result has no branch
      // here.
      case UpdateFilesResult::Ready:
      case UpdateFilesResult::KeyCodeFileNotNamed:
        break;
    }
  }
}

}  // namespace
}  // namespace session
