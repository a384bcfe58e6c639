/*
 * Sends full updates from a session to a simulated reader and checks how far they get when frames
 * are refused, the reader disappears, set-up fails or report lengths do not fit. An update is 18
 * frames from separate senders: four language chunks, 13 card texts and one decode frame. A
 * refusal ends only its own sender and closes the connection, which the next sender reopens after
 * one wait; a lost reader ends the update. The connect step comes first, because it picks the
 * reader and creates the command buffer that the later commands use.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "session/reader_session.h"
#include "testsupport/session_rig.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

using protocol::SendResult;
using testsupport::Bytes;
using testsupport::SessionRig;

// Gives each card text a different value, "text0" onward, so that a text stored in the wrong place
// or left out shows up in the reader.
ReaderSettings SampleTexts() {
  ReaderSettings settings = StartupSettings();
  for (std::size_t i = 0; i < settings.texts.size(); ++i)
    settings.texts[i] = "text" + std::to_string(i);
  return settings;
}

TEST(ReaderSessionUpdateTest, SendsTheEighteenFramesOfTheSharedFixture) {
  SessionRig rig;
  ASSERT_EQ(rig.Connect().result, ConnectResult::Found);

  const UpdateOutcome outcome = rig.session.Update(testsupport::SampleUpdateSettings());

  EXPECT_EQ(rig.SentReports(), testsupport::SampleUpdateFrames());
  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_FALSE(outcome.readerLost);
  EXPECT_FALSE(outcome.keyCodeFile.has_value());
  EXPECT_EQ(outcome.featureReportLength, 131);
  EXPECT_TRUE(rig.waits.empty());
  EXPECT_EQ(rig.Reader().CardText(5), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n<SP");
}

TEST(ReaderSessionUpdateTest, AReaderThisUserCannotUseIsNotAccessibleAndNamed) {
  SessionRig rig;
  rig.sim.bus->DeviceFaults(rig.sim.place).permissionDenied = true;
  const ConnectOutcome outcome = rig.Connect();
  EXPECT_EQ(outcome.result, ConnectResult::NotAccessible);
  ASSERT_TRUE(outcome.inaccessible.has_value());
  // A reader that is present but cannot be opened is reported with its path and the problem, so
  // the caller can tell it from NotFound.
  EXPECT_EQ(outcome.inaccessible->path, std::string(readersim::kSimulatedReaderPath));
  EXPECT_EQ(outcome.inaccessible->problem, readerlink::AccessProblem::OpenRefused);
  EXPECT_EQ(outcome.inaccessible->nodeAccess, hidhost::NodeAccess::None);
  // The command buffer exists only after a reader was found, and an update without one is turned
  // down as notConnected.
  EXPECT_FALSE(rig.session.HasCommandBuffer());
  EXPECT_TRUE(rig.session.Update(SampleTexts()).notConnected);

  // Once access is given, the same session finds it.
  rig.sim.bus->DeviceFaults(rig.sim.place).permissionDenied = false;
  EXPECT_EQ(rig.Connect().result, ConnectResult::Found);
}

TEST(ReaderSessionUpdateTest, RefusesEveryCommandBeforeAReaderWasFound) {
  SessionRig rig;
  rig.Unplug();
  EXPECT_EQ(rig.Connect().result, ConnectResult::NotFound);

  EXPECT_TRUE(rig.session.Update(SampleTexts()).notConnected);
  EXPECT_TRUE(rig.session.DownloadLanguage(SampleTexts()).notConnected);
  EXPECT_EQ(rig.sim.bus->CountCalls("SetFeature"), 0);
  // Commands do not search on their own after a failed connect step; the caller has to connect
  // again.
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 0);
}

// The parameter is the position, counted from 1, of the one set-feature call that the bus refuses.
class RefusedFrameTest : public ::testing::TestWithParam<int> {};

TEST_P(RefusedFrameTest, SkipsTheRestOfThatSenderAndTheNextOneReopens) {
  const int refused = GetParam();  // the n-th set-feature of the 18
  SessionRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {refused};
  const ReaderSettings settings = SampleTexts();

  const UpdateOutcome outcome = rig.session.Update(settings);

  // A refused language chunk takes the chunks after it along; nothing else is skipped.
  const std::size_t expectedFrames = refused <= 4 ? static_cast<std::size_t>(refused) + 14 : 18;
  // With frame 2 refused, two language chunks were tried and the 13 card texts and the decode
  // frame follow: 2 + 14 = 16. From frame 5 on each sender has a single frame, so a refusal skips
  // nothing and all 18 go out.
  EXPECT_EQ(rig.SentReports().size(), expectedFrames);
  EXPECT_EQ(outcome.language, refused <= 4 ? SendResult::Refused : SendResult::Sent);
  for (int index = 0; index < 13; ++index) {
    // Card texts follow the four language chunks, so text 0 is frame 5 and, for example, refusing
    // frame 7 hits text 2.
    const bool refusedHere = refused == index + 5;
    EXPECT_EQ(outcome.cardTexts[static_cast<std::size_t>(index)],
              refusedHere ? SendResult::Refused : SendResult::Sent);
    EXPECT_EQ(rig.Reader().CardText(index),
              refusedHere ? "" : settings.texts[static_cast<std::size_t>(index)])
        << index;
  }
  EXPECT_EQ(outcome.decode, refused == 18 ? SendResult::Refused : SendResult::Sent);
  EXPECT_FALSE(outcome.readerLost);
  if (refused < 18) {
    // The next sender searched once, with one wait before the open.
    EXPECT_EQ(rig.waits, std::vector<double>{1000});
    EXPECT_TRUE(rig.session.Link().IsOpen());
  } else {
    // Frame 18 is the decode frame. No sender comes after it, so nothing waits or reopens and the
    // connection stays closed.
    EXPECT_TRUE(rig.waits.empty());
    EXPECT_FALSE(rig.session.Link().IsOpen());
  }
}

// The end of Range is exclusive, so this runs positions 1 to 18.
INSTANTIATE_TEST_SUITE_P(EachPosition, RefusedFrameTest, ::testing::Range(1, 19));

TEST(ReaderSessionUpdateTest, StopsAtOnceWhenTheReaderIsGone) {
  SessionRig rig;
  rig.Connect();
  // Unplugged right after the third card text went out.
  rig.sim.bus->afterCall = [&rig](const hidhost::SimCall& call) {
    // Call 7 is four language chunks plus three card texts, so text 2 is the last one accepted.
    // Text 3 fails on the connection that is still open, text 4 searches and finds no reader, and
    // the rest is not attempted. The refused text 3 is the eighth report in the log.
    if (call.name == "SetFeature" && rig.sim.bus->CountCalls("SetFeature") == 7) rig.Unplug();
  };

  const UpdateOutcome outcome = rig.session.Update(SampleTexts());

  EXPECT_EQ(outcome.cardTexts[2], SendResult::Sent);
  EXPECT_EQ(outcome.cardTexts[3], SendResult::Refused);
  EXPECT_EQ(outcome.cardTexts[4], SendResult::ReaderLost);
  EXPECT_FALSE(outcome.cardTexts[5].has_value());
  EXPECT_FALSE(outcome.decode.has_value());
  EXPECT_TRUE(outcome.readerLost);
  EXPECT_EQ(rig.SentReports().size(), 8u);
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
}

TEST(ReaderSessionUpdateTest, SendsNothingWhenTheReaderIsGoneFromTheStart) {
  SessionRig rig;
  rig.Connect();
  // With the connection closed the language sender has to search before its first frame, so the
  // loss is noticed with nothing sent.
  rig.session.Link().CloseReader();
  rig.Unplug();

  const UpdateOutcome outcome = rig.session.Update(SampleTexts());

  EXPECT_EQ(outcome.language, SendResult::ReaderLost);
  EXPECT_FALSE(outcome.cardTexts[0].has_value());
  EXPECT_TRUE(outcome.readerLost);
  EXPECT_TRUE(rig.SentReports().empty());
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
}

TEST(ReaderSessionUpdateTest, AFailedConnectionSetUpStopsOnlyTheSenderThatReopened) {
  SessionRig rig;
  rig.sim.bus->Faults().createEventFails = true;
  EXPECT_EQ(rig.Connect().result, ConnectResult::SetupFailed);
  // A later connect step succeeds, then the event fails again for the reopen.
  rig.sim.bus->Faults().createEventFails = false;
  ASSERT_EQ(rig.Connect().result, ConnectResult::Found);
  rig.sim.bus->Faults().createEventFails = true;
  rig.session.Link().ResetReaderConnection();
  rig.session.Link().OpenReader();
  // The refusal of the first language chunk forces a reopen inside the update. Text 0 does it and
  // takes the event failure as its own result, while text 1 is sent again. A failed set-up is not
  // a lost reader, so the update goes on.
  rig.sim.bus->Faults().refuseSetFeature = {1};

  const UpdateOutcome outcome = rig.session.Update(SampleTexts());

  EXPECT_EQ(outcome.language, SendResult::Refused);
  EXPECT_EQ(outcome.cardTexts[0], SendResult::SetupFailed);
  EXPECT_EQ(outcome.cardTexts[1], SendResult::Sent);
  EXPECT_EQ(outcome.decode, SendResult::Sent);
  EXPECT_FALSE(outcome.readerLost);
}

TEST(ReaderSessionUpdateTest, ShortReportsSendNothing) {
  // 130 is the edge case, one byte less than the 131-byte frame. Connecting still succeeds,
  // because the length is checked when sending.
  for (const std::uint16_t length : {std::uint16_t{64}, std::uint16_t{130}}) {
    SessionRig rig(length);
    ASSERT_EQ(rig.Connect().result, ConnectResult::Found);

    const UpdateOutcome outcome = rig.session.Update(SampleTexts());

    EXPECT_EQ(rig.sim.bus->CountCalls("SetFeature"), 0);
    EXPECT_EQ(outcome.language, SendResult::ReportTooShort);
    // A length that does not fit does not end the update: each sender makes the check and reports
    // it for itself.
    for (const RequestResult& result : outcome.cardTexts)
      EXPECT_EQ(result, SendResult::ReportTooShort);
    EXPECT_EQ(outcome.decode, SendResult::ReportTooShort);
    EXPECT_EQ(outcome.featureReportLength, length);
  }
}

TEST(ReaderSessionUpdateTest, AReaderWithLongerReportsFoundOnReopenIsNotWrittenPastTheBuffer) {
  SessionRig rig;
  rig.Connect();
  rig.session.Link().CloseReader();
  rig.Unplug();
  hidhost::SimDeviceConfig longer;
  longer.path = "sim:longer";
  longer.attributes = {12, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID, 0x0100};
  // Twice the length the buffer was created for. The vendor and product ids match, so the reopen
  // accepts this reader, and only the length check keeps a frame from being sent.
  longer.caps.FeatureReportByteLength = 262;
  longer.device = rig.sim.reader;
  rig.sim.bus->AddDevice(longer);

  const UpdateOutcome outcome = rig.session.Update(SampleTexts());

  EXPECT_EQ(rig.sim.bus->CountCalls("SetFeature"), 0);
  EXPECT_EQ(outcome.language, SendResult::BufferTooShort);
  EXPECT_EQ(outcome.decode, SendResult::BufferTooShort);
  // Reopening does not resize the buffer; it keeps the length of the reader found by the connect
  // step.
  EXPECT_EQ(rig.session.CommandBuffer()->size(), 131u);
}

TEST(ReaderSessionConnectTest, APathPicksOneOfTwoReadersAndReopensOnlyThatOne) {
  SessionRig rig;
  auto second = std::make_shared<readersim::EmulatedReader>();
  hidhost::SimDeviceConfig config;
  config.path = "sim:reader1";
  config.attributes = {12, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID, 0x0100};
  config.caps.FeatureReportByteLength = 131;
  config.device = second;
  const std::size_t secondPlace = rig.sim.bus->AddDevice(config);

  // Both readers have the same ids, so only the path decides which one is used. The texts below
  // must reach the second reader and leave the first one empty.
  ASSERT_EQ(rig.session.ConnectPath("sim:reader1").result, ConnectResult::Found);
  ReaderSettings settings = SampleTexts();
  rig.session.Update(settings);
  EXPECT_EQ(second->CardText(0), "text0");
  EXPECT_EQ(rig.Reader().CardText(0), "");

  // Gone, it is not replaced by the other reader on the bus.
  rig.session.Link().CloseReader();
  rig.sim.bus->SetPresent(secondPlace, false);
  // This update has to reopen. The path chosen at connect still applies, so the search ignores the
  // matching reader that is present and reports the loss.
  const UpdateOutcome outcome = rig.session.Update(settings);
  EXPECT_TRUE(outcome.readerLost);
  EXPECT_EQ(rig.Reader().CardText(0), "");

  // A plain connect step searches every interface again.
  ASSERT_EQ(rig.session.Connect().result, ConnectResult::Found);
  // Connect without a path dropped the earlier choice, so the same settings now reach the first
  // reader.
  rig.session.Update(settings);
  EXPECT_EQ(rig.Reader().CardText(0), "text0");
}

}  // namespace
}  // namespace session
