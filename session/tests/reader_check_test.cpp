/*
 * Checks that CheckReader reads a reader back and reports where it differs from the given settings
 * and layout table. The fixture first updates a simulated reader, so each test starts from a
 * match. Tests then alter the reader behind the session's back, pass another table or make the
 * read-back fail.
 */
#include "session/reader_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/session_rig.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

using testsupport::Bytes;
using testsupport::Frame131;

// SetUp leaves the reader connected and holding settings_. A failed ASSERT there keeps the test
// body from running on a reader in an unknown state.
class ReaderCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to run before Check, which compares the reader with english_; until then both tables are
    // all zero.
    keytext::FillLanguageTables(english_, alternate_);
    ASSERT_EQ(rig_.Connect().result, ConnectResult::Found);
    ASSERT_TRUE(rig_.session.Update(settings_).AllAccepted());
  }

  CheckOutcome Check() { return CheckReader(rig_.session, settings_, english_); }

  testsupport::SessionRig rig_;
  ReaderSettings settings_ = testsupport::SampleUpdateSettings();
  keytext::LanguageTable english_{};
  keytext::LanguageTable alternate_{};
};

TEST_F(ReaderCheckTest, AReaderJustUpdatedMatchesAndNothingIsWritten) {
  // Drops the requests of the update in SetUp, so the reports counted below are those of the check
  // alone.
  rig_.sim.bus->ClearLog();
  const CheckOutcome outcome = Check();

  EXPECT_TRUE(outcome.Matches());
  EXPECT_TRUE(outcome.differences.empty());
  // Only the five read requests went out.
  for (const Bytes& sent : rig_.SentReports()) EXPECT_GE(sent[1], 0x60) << int(sent[1]);
  EXPECT_EQ(rig_.SentReports().size(), 5u);
}

TEST_F(ReaderCheckTest, EachSettingThatDiffersIsNamedWithBothValues) {
  struct Case {
    const char* name;
    std::vector<Bytes> writes;  // frames written to the reader after the update
    std::vector<SettingDifference> expected;
  };
  Bytes otherChunk = testsupport::LanguageFrame(english_, 2);
  // Inverting all bits guarantees a changed byte, whatever the table holds there.
  otherChunk[40] ^= 0xFF;
  // An expected difference gives the kind, its number, the value from the settings and then the
  // value in the reader. The decode frame yields four differences, because its fields that agree
  // with the settings are not reported.
  const std::vector<Case> cases = {
      {"track 1 suffix",
       {Frame131({0, 0x40, 3, 1}, "X")},
       {{SettingKind::CardText, 3, "a b", "X"}}},
      {"longest text and last text",
       {Frame131({0, 0x40, 5, 2}, "\r\n"), Frame131({0, 0x40, 12, 0})},
       {{SettingKind::CardText, 5, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n<SP", "\r\n"},
        {SettingKind::CardText, 12, "E3", ""}}},
      {"decode fields",
       {Frame131({0, 0x50, 0, 0, 2, 2, '%', '?', 'Z', 0, ';', '?', 1})},
       {{SettingKind::TrackMode, 1, "\x01", "\x02"},
        {SettingKind::StartSentinel, 1, "B", "Z"},
        {SettingKind::EndSentinel, 2, "!", "?"},
        {SettingKind::OutputOrder, 0, "\x04", "\x01"}}},
      {"one byte of the layout table", {otherChunk}, {{SettingKind::LanguageTable, 0, "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the reader, so that one case's writes do not show up as differences in the next.
    ASSERT_TRUE(rig_.session.Update(settings_).AllAccepted());
    // Goes straight to the simulated reader, so the session has no part in the change.
    for (const Bytes& frame : c.writes) ASSERT_TRUE(rig_.Reader().OnSetFeature(frame));

    const CheckOutcome outcome = Check();

    EXPECT_TRUE(outcome.readBack.AllAccepted());
    EXPECT_FALSE(outcome.Matches());
    EXPECT_EQ(outcome.differences, c.expected);
  }
}

TEST_F(ReaderCheckTest, TheTableOfTheOtherLayoutIsADifference) {
  const std::vector<SettingDifference> expected = {{SettingKind::LanguageTable, 0, "", ""}};
  EXPECT_EQ(CheckReader(rig_.session, settings_, alternate_).differences, expected);
}

TEST_F(ReaderCheckTest, AReadBackThatFailsIsNoMatchAndComparesNothing) {
  rig_.sim.bus->Faults().refuseGetFeature = {45};  // an answer of the card-text read
  // Gives the reader a real difference, so the empty list below shows that nothing was compared,
  // not that all was equal.
  ASSERT_TRUE(rig_.Reader().OnSetFeature(Frame131({0, 0x40, 3, 1}, "X")));

  const CheckOutcome outcome = Check();

  EXPECT_FALSE(outcome.readBack.AllAccepted());
  EXPECT_FALSE(outcome.Matches());
  EXPECT_TRUE(outcome.differences.empty());
}

}  // namespace
}  // namespace session
