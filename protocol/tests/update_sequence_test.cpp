#include "protocol/update_sequence.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "protocol/tests/reader_rig.h"

namespace protocol {
namespace {

using testing::Bytes;
using testing::ReaderRig;

// Every setting of "Update" in send order, as the operator reads it.
const std::vector<std::string> kSettingNames{
    "language table",
    "package prefix",
    "package suffix",
    "track 1 prefix",
    "track 1 suffix",
    "track 2 prefix",
    "track 2 suffix",
    "track 3 prefix",
    "track 3 suffix",
    "delimiter after a good read",
    "delimiter after a failed read",
    "track 1 error message",
    "track 2 error message",
    "track 3 error message",
    "decode settings",
};

const char* const kReaderAdvice = "Attach the reader, press \"Refresh\" and press \"Update\" again.";

std::array<std::string, 13> SampleTexts() {
  std::array<std::string, 13> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = "text" + std::to_string(i);
  return texts;
}

std::string NotWritten(std::size_t first, std::size_t last, const std::string& advice) {
  std::string text = "Not written: ";
  for (std::size_t i = first; i <= last; ++i) {
    text += kSettingNames[i];
    text += i == last ? ". " : ", ";
  }
  return text + advice;
}

class UpdateSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keytext::LanguageTable alternate{};
    keytext::FillLanguageTables(english, alternate);
  }

  UpdateResults Update(ReaderRig& rig, const keytext::LanguageTable* table) {
    return SendReaderSettings(rig.context, table, texts, DecodeSettings{});
  }

  keytext::LanguageTable english{};
  std::array<std::string, 13> texts = SampleTexts();
};

TEST_F(UpdateSequenceTest, SendsEighteenFramesInOrderWhenAllAreAccepted) {
  ReaderRig rig;
  rig.Connect();
  const UpdateResults results = Update(rig, &english);

  const std::vector<Bytes> sent = rig.SentReports();
  ASSERT_EQ(sent.size(), 18u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sent[i][1], 0x30);
    EXPECT_EQ(sent[i][2], i);
  }
  for (std::size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(sent[4 + i][1], 0x40);
    EXPECT_EQ(sent[4 + i][2], i);
    EXPECT_EQ(rig.Reader().CardText(static_cast<int>(i)), texts[i]);
  }
  EXPECT_EQ(sent[17][1], 0x50);

  const UpdateOutcome outcome = DescribeUpdate(results);
  EXPECT_EQ(outcome.infoText, "MSR Updated.");
  EXPECT_FALSE(outcome.warning);
  EXPECT_TRUE(rig.waits.empty());
}

class RefusedFrameTest : public UpdateSequenceTest, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedFrameTest, SkipsTheRestOfThatSenderAndTheNextOneReopens) {
  const int refused = GetParam();  // the n-th set-feature of the 18
  const std::size_t setting = refused <= 4 ? 0 : static_cast<std::size_t>(refused - 4);
  ReaderRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {refused};

  const UpdateOutcome outcome = DescribeUpdate(Update(rig, &english));

  // A refused language chunk takes the chunks after it along; nothing else is skipped.
  const std::size_t expectedFrames = refused <= 4 ? static_cast<std::size_t>(refused) + 14 : 18;
  EXPECT_EQ(rig.SentReports().size(), expectedFrames);
  EXPECT_EQ(outcome.infoText, NotWritten(setting, setting, kReaderAdvice));
  EXPECT_TRUE(outcome.warning);
  EXPECT_EQ(rig.readerLostCalls, 0);
  if (refused < 18) {
    // The next sender searched once, with one wait before the open.
    EXPECT_EQ(rig.waits, std::vector<double>{1000});
    EXPECT_TRUE(rig.link.IsOpen());
  } else {
    EXPECT_TRUE(rig.waits.empty());
    EXPECT_FALSE(rig.link.IsOpen());
  }
  for (int index = 0; index < 13; ++index) {
    const bool refusedHere = setting == static_cast<std::size_t>(index) + 1;
    EXPECT_EQ(rig.Reader().CardText(index), refusedHere ? "" : texts[static_cast<std::size_t>(index)])
        << index;
  }
}

INSTANTIATE_TEST_SUITE_P(EachPosition, RefusedFrameTest, ::testing::Range(1, 19));

TEST_F(UpdateSequenceTest, StopsAtOnceWhenTheReaderIsGone) {
  ReaderRig rig;
  rig.Connect();
  // Unplugged right after the third card text went out.
  rig.sim.bus->afterCall = [&rig](const hidhost::SimCall& call) {
    if (call.name == "SetFeature" && rig.sim.bus->CountCalls("SetFeature") == 7) rig.Unplug();
  };

  const UpdateResults results = Update(rig, &english);

  EXPECT_EQ(results.cardTexts[2], SendResult::Sent);
  EXPECT_EQ(results.cardTexts[3], SendResult::Refused);
  EXPECT_EQ(results.cardTexts[4], SendResult::ReaderLost);
  EXPECT_FALSE(results.cardTexts[5].has_value());
  EXPECT_FALSE(results.decode.has_value());
  EXPECT_EQ(rig.SentReports().size(), 8u);
  EXPECT_EQ(rig.readerLostCalls, 1);
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 1);

  const UpdateOutcome outcome = DescribeUpdate(results);
  EXPECT_EQ(outcome.infoText,
            NotWritten(4, 14, "The reader was not found. Attach the reader, press \"Refresh\" and "
                              "press \"Update\" again."));
  EXPECT_TRUE(outcome.warning);
}

TEST_F(UpdateSequenceTest, SendsNothingWhenTheReaderIsGoneFromTheStart) {
  ReaderRig rig;
  rig.Connect();
  rig.link.CloseReader();
  rig.Unplug();

  const UpdateResults results = Update(rig, &english);

  EXPECT_EQ(results.language, SendResult::ReaderLost);
  EXPECT_FALSE(results.cardTexts[0].has_value());
  EXPECT_EQ(rig.SentReports().size(), 0u);
  EXPECT_EQ(rig.readerLostCalls, 1);
}

TEST_F(UpdateSequenceTest, AnInvalidKeyCodeFileSendsNoLanguageFrame) {
  ReaderRig rig;
  rig.Connect();
  const UpdateOutcome outcome = DescribeUpdate(Update(rig, nullptr));

  const std::vector<Bytes> sent = rig.SentReports();
  ASSERT_EQ(sent.size(), 14u);
  EXPECT_EQ(sent[0][1], 0x40);
  EXPECT_EQ(outcome.infoText,
            "Not written: language table. Choose a valid key code file and press \"Update\" again.");
  // The key code file's own message has told the operator; no second box for the same problem.
  EXPECT_FALSE(outcome.warning);
}

TEST_F(UpdateSequenceTest, AnInvalidKeyCodeFileAndARefusedFrameNeedTheWarning) {
  ReaderRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {2};
  const UpdateOutcome outcome = DescribeUpdate(Update(rig, nullptr));

  EXPECT_EQ(outcome.infoText,
            "Not written: language table, package suffix. " + std::string(kReaderAdvice));
  EXPECT_TRUE(outcome.warning);
}

TEST_F(UpdateSequenceTest, CardSettingsAloneSendTheFourteenFramesAfterTheLanguage) {
  ReaderRig rig;
  rig.Connect();
  UpdateResults results;
  results.language = SendResult::Refused;
  SendCardSettings(rig.context, texts, DecodeSettings{}, results);

  const std::vector<Bytes> sent = rig.SentReports();
  ASSERT_EQ(sent.size(), 14u);
  for (std::size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(sent[i][1], 0x40);
    EXPECT_EQ(sent[i][2], i);
    EXPECT_EQ(results.cardTexts[i], SendResult::Sent);
  }
  EXPECT_EQ(sent[13][1], 0x50);
  EXPECT_EQ(results.decode, SendResult::Sent);
  EXPECT_EQ(results.language, SendResult::Refused);
  EXPECT_EQ(results.featureReportLength, 131);
}

TEST_F(UpdateSequenceTest, AFailedConnectionSetUpStopsOnlyTheSenderThatReopened) {
  ReaderRig rig;
  rig.sim.bus->Faults().createEventFails = true;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {1};

  const UpdateResults results = Update(rig, &english);

  EXPECT_EQ(results.language, SendResult::Refused);
  EXPECT_EQ(results.cardTexts[0], SendResult::SetupFailed);
  EXPECT_EQ(results.cardTexts[1], SendResult::Sent);
  EXPECT_EQ(results.decode, SendResult::Sent);
  EXPECT_EQ(rig.readerLostCalls, 0);
  EXPECT_EQ(DescribeUpdate(results).infoText, NotWritten(0, 1, kReaderAdvice));
}

struct LengthCase {
  const char* name;
  std::uint16_t featureLength;
  std::size_t bufferLength;
  SendResult expected;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class ReportLengthTest : public UpdateSequenceTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ReportLengthTest, SendsNothingThatCannotFit) {
  const LengthCase& c = GetParam();
  ReaderRig rig(c.featureLength);
  rig.Connect();
  ASSERT_TRUE(rig.link.IsOpen());
  rig.commandBuffer.resize(c.bufferLength);

  const UpdateResults results = Update(rig, &english);

  EXPECT_EQ(rig.sim.bus->CountCalls("SetFeature"), 0);
  EXPECT_EQ(results.language, c.expected);
  for (const auto& result : results.cardTexts) EXPECT_EQ(result, c.expected);
  EXPECT_EQ(results.decode, c.expected);
  EXPECT_EQ(rig.commandBuffer.size(), c.bufferLength);
  const UpdateOutcome outcome = DescribeUpdate(results);
  EXPECT_TRUE(outcome.warning);
  EXPECT_EQ(outcome.infoText.rfind(NotWritten(0, 14, ""), 0), 0u) << outcome.infoText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportLengthTest,
    ::testing::Values(LengthCase{"ShortReports", 64, 64, SendResult::ReportTooShort},
                      LengthCase{"OneByteShort", 130, 130, SendResult::ReportTooShort},
                      LengthCase{"NoReportLength", 0, 0, SendResult::NoReportLength},
                      LengthCase{"BufferShorterThanReports", 131, 100, SendResult::BufferTooShort},
                      LengthCase{"EmptyBuffer", 131, 0, SendResult::BufferTooShort}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace protocol
