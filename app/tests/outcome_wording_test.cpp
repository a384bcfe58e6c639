#include "app/outcome_wording.h"

#include <gtest/gtest.h>

#include <ostream>

namespace app {
namespace {

using protocol::SendResult;

const std::string kReaderAdvice = "Attach the reader, press \"Refresh\" and press \"Update\" again.";

session::UpdateOutcome AllSent() {
  session::UpdateOutcome outcome;
  outcome.language = SendResult::Sent;
  outcome.cardTexts.fill(SendResult::Sent);
  outcome.decode = SendResult::Sent;
  outcome.featureReportLength = 131;
  return outcome;
}

TEST(UpdateWordingTest, NamesEverySettingThatWasNotWritten) {
  session::UpdateOutcome outcome = AllSent();
  outcome.cardTexts[0] = SendResult::Refused;
  outcome.cardTexts[3] = SendResult::Refused;
  outcome.decode = SendResult::Refused;
  const OutcomeText text = DescribeUpdate(outcome);
  EXPECT_EQ(text.infoText,
            "Not written: package prefix, track 1 suffix, decode settings. " + kReaderAdvice);
  EXPECT_TRUE(text.warning);
}

TEST(UpdateWordingTest, ShowsTheFixedMessageOnlyWhenEverythingWasWritten) {
  EXPECT_EQ(DescribeUpdate(AllSent()).infoText, "MSR Updated.");
  EXPECT_FALSE(DescribeUpdate(AllSent()).warning);

  session::UpdateOutcome noDecode = AllSent();
  noDecode.decode.reset();
  EXPECT_NE(DescribeUpdate(noDecode).infoText, "MSR Updated.");
}

TEST(UpdateWordingTest, ALostReaderNamesWhatWasNotWrittenAndSaysToRefresh) {
  session::UpdateOutcome outcome = AllSent();
  outcome.cardTexts[11] = SendResult::ReaderLost;
  outcome.cardTexts[12].reset();
  outcome.decode.reset();
  outcome.readerLost = true;
  const OutcomeText text = DescribeUpdate(outcome);
  EXPECT_EQ(text.infoText,
            "Not written: track 2 error message, track 3 error message, decode settings. The reader "
            "could not be found again. " + kReaderAdvice);
  EXPECT_TRUE(text.warning);
}

TEST(UpdateWordingTest, AnInvalidKeyCodeFileAloneNeedsNoSecondBox) {
  session::UpdateOutcome outcome = AllSent();
  outcome.language.reset();
  const OutcomeText alone = DescribeUpdate(outcome);
  EXPECT_EQ(alone.infoText,
            "Not written: language table. Choose a valid key code file and press \"Update\" again.");
  EXPECT_FALSE(alone.warning);

  outcome.cardTexts[1] = SendResult::Refused;
  const OutcomeText withRefusal = DescribeUpdate(outcome);
  EXPECT_EQ(withRefusal.infoText, "Not written: language table, package suffix. " + kReaderAdvice);
  EXPECT_TRUE(withRefusal.warning);
}

TEST(UpdateWordingTest, TellsWhyReportsThatAreTooShortCannotCarryTheFrames) {
  EXPECT_EQ(ReportTooShortMessage(64),
            "The reader's feature reports are 64 bytes long, but its commands need 131 bytes. "
            "Attach a reader of the supported model and press \"Refresh\".");
  EXPECT_EQ(ReportTooShortMessage(0),
            "The reader reports no feature report length, so no command can be sent to it. "
            "Attach a reader of the supported model and press \"Refresh\".");

  session::UpdateOutcome outcome = AllSent();
  outcome.language = SendResult::ReportTooShort;
  outcome.featureReportLength = 64;
  EXPECT_EQ(DescribeUpdate(outcome).infoText,
            "Not written: language table. " + ReportTooShortMessage(64));

  outcome.language = SendResult::BufferTooShort;
  EXPECT_EQ(DescribeUpdate(outcome).infoText,
            "Not written: language table. The reader's feature report length changed since it "
            "was found. Press \"Refresh\" and press \"Update\" again.");
}

struct LanguageCase {
  const char* name;
  SendResult result;
  std::uint16_t featureReportLength;
  const char* infoText;
  bool warning;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

class LanguageWordingTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageWordingTest, SaysWhetherTheTableWasWritten) {
  const LanguageCase& c = GetParam();
  session::LanguageOutcome outcome;
  outcome.language = c.result;
  outcome.featureReportLength = c.featureReportLength;
  outcome.readerLost = c.result == SendResult::ReaderLost;
  const OutcomeText text = DescribeLanguageDownload(outcome);
  EXPECT_EQ(text.infoText, c.infoText);
  EXPECT_EQ(text.warning, c.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageWordingTest,
    ::testing::Values(
        LanguageCase{"Sent", SendResult::Sent, 131, "Language updated.", false},
        LanguageCase{"Refused", SendResult::Refused, 131,
                     "Not written: language table. Attach the reader, press \"Refresh\" and press "
                     "\"Update\" again.",
                     true},
        LanguageCase{"ReaderLost", SendResult::ReaderLost, 131,
                     "Not written: language table. The reader could not be found again. Attach "
                     "the reader, press \"Refresh\" and press \"Update\" again.",
                     true},
        LanguageCase{"ShortReports", SendResult::ReportTooShort, 64,
                     "Not written: language table. The reader's feature reports are 64 bytes long, "
                     "but its commands need 131 bytes. Attach a reader of the supported model and "
                     "press \"Refresh\".",
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
