/*
 * Checks which layout table a session sends for each language setting and what happens when the
 * key code file is missing or malformed. Each test connects a simulated reader, runs
 * DownloadLanguage or a whole Update, and compares the sent reports with frames built from the
 * expected table. File problems are looked for in the outcome, in the rig's list, or in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keytext/key_code_file.h"
#include "session/reader_session.h"
#include "testsupport/session_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

using protocol::SendResult;
using testsupport::Bytes;
using testsupport::LanguageFrame;
using testsupport::SessionRig;
using testsupport::TempFolder;

// Startup settings with only the language and the key code file changed, so the table comes from
// that file.
ReaderSettings Others(const std::filesystem::path& keyCodeFile) {
  ReaderSettings settings = StartupSettings();
  settings.language = kLanguageOthers;
  settings.keyCodeFile = keyCodeFile.string();
  return settings;
}

// A table goes out as four frames, chunks 0 to 3, in that order.
std::vector<Bytes> LanguageFrames(const keytext::LanguageTable& table) {
  std::vector<Bytes> frames;
  for (int chunk = 0; chunk < 4; ++chunk) frames.push_back(LanguageFrame(table, chunk));
  return frames;
}

TEST(SessionLanguageTest, EnglishSendsTheBuiltInTableAndReadsNoFile) {
  SessionRig rig;
  rig.Connect();
  ReaderSettings settings = StartupSettings();
  // Reading this path would add a problem to the rig's list, so an empty list shows the file was
  // left alone.
  settings.keyCodeFile = "/nonexistent/missing.key";

  const LanguageOutcome outcome = rig.session.DownloadLanguage(settings);

  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_EQ(rig.SentReports(), LanguageFrames(rig.session.EnglishTable()));
  EXPECT_TRUE(rig.keyCodeFileProblems.empty());
}

TEST(SessionLanguageTest, OthersSendsTheTableOfTheKeyCodeFile) {
  TempFolder folder;
  keytext::LanguageTable table{};
  // The values repeat 1 to 7: index 0 gives 1, index 6 gives 7 and index 7 gives 1 again.
  for (std::size_t i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i % 7 + 1);
  const auto path = folder.Write("custom.key", keytext::FormatKeyCodeFile(table));
  SessionRig rig;
  rig.Connect();

  const UpdateOutcome outcome = rig.session.Update(Others(path));

  EXPECT_TRUE(outcome.AllAccepted());
  const std::vector<Bytes> sent = rig.SentReports();
  ASSERT_EQ(sent.size(), 18u);
  // The table's four frames come first, ahead of the other 14 of the update.
  EXPECT_EQ(std::vector<Bytes>(sent.begin(), sent.begin() + 4), LanguageFrames(table));
  EXPECT_EQ(rig.session.AlternateTable(), table);
}

TEST(SessionLanguageTest, AnInvalidLineStopsTheTableButNotTheCardSettings) {
  TempFolder folder;
  std::string file;
  // Only the sixth of the 128 lines lacks its separator, so one bad line is enough to hold back
  // the whole table.
  for (int line = 0; line < 128; ++line) file += line == 5 ? "no separator\r\n" : "x= 0,0\r\n";
  const auto path = folder.Write("broken.key", file);
  SessionRig rig;
  rig.Connect();

  const UpdateOutcome outcome = rig.session.Update(Others(path));

  EXPECT_FALSE(outcome.language.has_value());
  ASSERT_TRUE(outcome.keyCodeFile.has_value());
  EXPECT_EQ(outcome.keyCodeFile->result.outcome, keytext::KeyCodeFileOutcome::InvalidLine);
  EXPECT_EQ(outcome.keyCodeFile->path, path.string());
  ASSERT_EQ(rig.keyCodeFileProblems.size(), 1u);
  const std::vector<Bytes> sent = rig.SentReports();
  // The 18 frames of a full update less the four of the table, so the first one sent is already a
  // card text.
  ASSERT_EQ(sent.size(), 14u);
  EXPECT_EQ(sent[0][1], 0x40);
}

TEST(SessionLanguageTest, AMissingFileIsReportedAndTheTableGoesOutAsItStands) {
  SessionRig rig;
  rig.Connect();
  // Taken before the download, because a key code file that loads replaces the session's alternate
  // table.
  const keytext::LanguageTable before = rig.session.AlternateTable();

  const LanguageOutcome outcome = rig.session.DownloadLanguage(Others("/nonexistent/missing.key"));

  ASSERT_TRUE(outcome.keyCodeFile.has_value());
  EXPECT_EQ(outcome.keyCodeFile->result.outcome, keytext::KeyCodeFileOutcome::Failed);
  EXPECT_EQ(outcome.keyCodeFile->result.errorNumber, keytext::kKeyCodeFileCannotOpen);
  // Unlike an invalid line, a file that cannot be opened does not hold the table back.
  EXPECT_EQ(outcome.language, SendResult::Sent);
  EXPECT_EQ(rig.SentReports(), LanguageFrames(before));
}

TEST(SessionLanguageTest, TheDeliveredFileGivesTheBuiltInAlternateTable) {
  SessionRig rig;
  rig.Connect();
  const keytext::LanguageTable builtIn = rig.session.AlternateTable();

  rig.session.DownloadLanguage(Others(KEYTEXT_GERMANY_KEY));

  EXPECT_TRUE(rig.keyCodeFileProblems.empty());
  EXPECT_EQ(rig.SentReports(), LanguageFrames(builtIn));
}

}  // namespace
}  // namespace session
