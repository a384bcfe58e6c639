#include "session/settings_export.h"

#include <gtest/gtest.h>

#include "testsupport/session_rig.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

using testsupport::Frame131;

class SettingsExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keytext::FillLanguageTables(english_, alternate_);
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can take the
    // connection as given.
    ASSERT_EQ(rig_.Connect().result, ConnectResult::Found);
  }

  testsupport::SessionRig rig_;
  ReaderSettings settings_ = testsupport::SampleUpdateSettings();
  keytext::LanguageTable english_{};
  keytext::LanguageTable alternate_{};
};

TEST_F(SettingsExportTest, AnUpdatedReaderExportsWhatUpdateSentWithItsLayout) {
  settings_.language = kLanguageOthers;
  ASSERT_TRUE(rig_.session.Update(settings_, alternate_).AllAccepted());

  const ExportOutcome outcome = ExportReader(rig_.session);

  ASSERT_TRUE(outcome.readBack.AllAccepted());
  const SettingsExport& exported = outcome.exported;
  EXPECT_TRUE(exported.unrepresentable.empty());
  EXPECT_TRUE(exported.NeedsKeyCodeFile());
  EXPECT_EQ(exported.languageTable, alternate_);
  EXPECT_EQ(RawTexts(exported.settings), RawTexts(settings_));
  EXPECT_EQ(DecodeParametersOf(exported.settings), DecodeParametersOf(settings_));
  EXPECT_EQ(exported.settings.encryptionKey, kDeliveredEncryptionKey);
}

TEST_F(SettingsExportTest, WhatTheFileCannotCarryIsEachSettingWithBothValues) {
  ASSERT_TRUE(rig_.session.Update(settings_, english_).AllAccepted());
  // Track 3 prefix one byte longer than its box; a track 2 end sentinel of CR.
  ASSERT_TRUE(rig_.Reader().OnSetFeature(Frame131({0, 0x40, 6, 32}, std::string(32, 'p'))));
  // The other sentinels in this frame are printable characters and must stay out of the report.
  ASSERT_TRUE(rig_.Reader().OnSetFeature(
      Frame131({0, 0x50, 0, 0, 1, 2, '%', '?', 'B', '\r', ';', '!', 4})));

  const ExportOutcome outcome = ExportReader(rig_.session);

  ASSERT_TRUE(outcome.readBack.AllAccepted());
  EXPECT_FALSE(outcome.exported.NeedsKeyCodeFile());
  // Each entry holds the value the file can carry, then the one in the reader. Indexes count from
  // 0, so end sentinel 1 is track 2. The NUL is built with a length because a plain "\0" literal
  // would give an empty string.
  EXPECT_EQ(outcome.exported.unrepresentable,
            (std::vector<SettingDifference>{
                {SettingKind::CardText, 6, std::string(31, 'p'), std::string(32, 'p')},
                {SettingKind::EndSentinel, 1, std::string(1, '\0'), "\r"}}));
}

}  // namespace
}  // namespace session
