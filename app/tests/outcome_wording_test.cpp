#include "protocol/update_outcome.h"

#include <gtest/gtest.h>

#include <ostream>

namespace protocol {
namespace {

UpdateResults AllSent() {
  UpdateResults results;
  results.language = SendResult::Sent;
  results.cardTexts.fill(SendResult::Sent);
  results.decode = SendResult::Sent;
  results.featureReportLength = 131;
  return results;
}

TEST(UpdateOutcomeTest, NamesEverySettingThatWasNotWritten) {
  UpdateResults results = AllSent();
  results.cardTexts[0] = SendResult::Refused;
  results.cardTexts[3] = SendResult::Refused;
  results.decode = SendResult::Refused;
  const UpdateOutcome outcome = DescribeUpdate(results);
  EXPECT_EQ(outcome.infoText,
            "Not written: package prefix, track 1 suffix, decode settings. Attach the reader, "
            "press \"Refresh\" and press \"Update\" again.");
  EXPECT_TRUE(outcome.warning);
}

TEST(UpdateOutcomeTest, ShowsTheFixedMessageOnlyWhenEverythingWasWritten) {
  EXPECT_EQ(DescribeUpdate(AllSent()).infoText, "MSR Updated.");
  EXPECT_FALSE(DescribeUpdate(AllSent()).warning);

  UpdateResults noDecode = AllSent();
  noDecode.decode.reset();
  EXPECT_NE(DescribeUpdate(noDecode).infoText, "MSR Updated.");
}

TEST(UpdateOutcomeTest, TellsWhyReportsThatAreTooShortCannotCarryTheFrames) {
  EXPECT_EQ(ReportTooShortMessage(64),
            "The reader's feature reports are 64 bytes long, but its commands need 131 bytes. "
            "Attach a reader of the supported model and press \"Refresh\".");
  EXPECT_EQ(ReportTooShortMessage(0),
            "The reader reports no feature report length, so no command can be sent to it. "
            "Attach a reader of the supported model and press \"Refresh\".");

  UpdateResults results = AllSent();
  results.language = SendResult::ReportTooShort;
  results.featureReportLength = 64;
  EXPECT_EQ(DescribeUpdate(results).infoText,
            "Not written: language table. " + ReportTooShortMessage(64));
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

class LanguageOutcomeTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageOutcomeTest, SaysWhetherTheTableWasWritten) {
  const LanguageCase& c = GetParam();
  const UpdateOutcome outcome = DescribeLanguageDownload(c.result, c.featureReportLength);
  EXPECT_EQ(outcome.infoText, c.infoText);
  EXPECT_EQ(outcome.warning, c.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageOutcomeTest,
    ::testing::Values(
        LanguageCase{"Sent", SendResult::Sent, 131, "Language updated.", false},
        LanguageCase{"Refused", SendResult::Refused, 131,
                     "Not written: language table. Attach the reader, press \"Refresh\" and press "
                     "\"Update\" again.",
                     true},
        LanguageCase{"ShortReports", SendResult::ReportTooShort, 64,
                     "Not written: language table. The reader's feature reports are 64 bytes long, "
                     "but its commands need 131 bytes. Attach a reader of the supported model and "
                     "press \"Refresh\".",
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace protocol
