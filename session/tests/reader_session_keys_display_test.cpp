/*
 * Drives the key-programming and display commands of a reader session against a simulated reader
 * and judges them by the frames logged on the bus, the returned outcome and the state left in the
 * emulated reader. Each test builds its own rig and connects before the first command, then may
 * set faults by call number or unplug the reader. A refused call closes the connection, so the
 * next sender has to search and reopen. A search that finds nothing means the reader is lost, and
 * what is left of the command is not attempted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/reader_session.h"
#include "testsupport/session_rig.h"

namespace session {
namespace {

using protocol::SendResult;
using readersim::KeyLayer;
using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::SessionRig;

TEST(ReaderSessionKeysTest, UpperLayerFirstThenLowerForTheSameKey) {
  SessionRig rig;
  rig.Connect();

  const KeysOutcome outcome = rig.session.ProgramKeys(5, "ab", "x\r\ny");

  // Byte 1 selects the layer (0x20 upper, 0x10 lower), byte 2 is the key number and byte 3 the
  // text length. CR and LF count as one byte each, so the lower text has length 4.
  EXPECT_EQ(rig.SentReports(),
            (std::vector<Bytes>{Frame131({0x00, 0x20, 0x05, 0x02, 0x61, 0x62}),
                                Frame131({0x00, 0x10, 0x05, 0x04, 'x', 0x0D, 0x0A, 'y'})}));
  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_EQ(outcome.upper, SendResult::Sent);
  EXPECT_EQ(outcome.lower, SendResult::Sent);
  EXPECT_EQ(rig.Reader().KeyText(KeyLayer::Upper, 5), "ab");
  EXPECT_EQ(rig.Reader().KeyText(KeyLayer::Lower, 5), "x\r\ny");
}

TEST(ReaderSessionKeysTest, OnlyTheGivenLayersAreSent) {
  struct Case {
    std::optional<std::string> upper;
    std::optional<std::string> lower;
    std::vector<Bytes> frames;
  };
  // A missing layer and an empty one differ: nullopt sends no frame, while an empty string sends
  // one with length 0. Key 127 (0x7F) is the highest number accepted.
  const Case cases[] = {
      {std::nullopt, std::nullopt, {}},
      {"u", std::nullopt, {Frame131({0x00, 0x20, 0x7F, 0x01, 'u'})}},
      {std::nullopt, "", {Frame131({0x00, 0x10, 0x7F, 0x00})}},
  };
  for (const Case& c : cases) {
    SessionRig rig;
    rig.Connect();
    const KeysOutcome outcome = rig.session.ProgramKeys(127, c.upper, c.lower);
    EXPECT_EQ(rig.SentReports(), c.frames);
    // Nothing requested is nothing refused.
    EXPECT_TRUE(outcome.AllAccepted());
    EXPECT_EQ(outcome.upperRequested, c.upper.has_value());
    EXPECT_EQ(outcome.lowerRequested, c.lower.has_value());
  }
}

TEST(ReaderSessionKeysTest, ARefusedUpperLayerDoesNotStopTheLowerOne) {
  SessionRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {1};

  const KeysOutcome outcome = rig.session.ProgramKeys(9, "up", "down");

  EXPECT_EQ(outcome.upper, SendResult::Refused);
  EXPECT_EQ(outcome.lower, SendResult::Sent);
  EXPECT_FALSE(outcome.AllAccepted());
  // The refused upper frame closed the connection, so the lower sender waits once and reopens
  // before it sends.
  EXPECT_EQ(rig.waits, std::vector<double>{1000});
  EXPECT_EQ(rig.Reader().KeyText(KeyLayer::Lower, 9), "down");
}

TEST(ReaderSessionKeysTest, AReaderGoneBeforeTheUpperLayerLeavesTheLowerOneUnattempted) {
  SessionRig rig;
  rig.Connect();
  // Closing first makes the upper sender search for the reader. With the connection still open the
  // frame would be tried and come back Refused instead of ReaderLost.
  rig.session.Link().CloseReader();
  rig.Unplug();

  const KeysOutcome outcome = rig.session.ProgramKeys(1, "up", "down");

  EXPECT_EQ(outcome.upper, SendResult::ReaderLost);
  EXPECT_FALSE(outcome.lower.has_value());
  EXPECT_TRUE(outcome.readerLost);
  EXPECT_FALSE(outcome.AllAccepted());
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
}

TEST(ReaderSessionKeysTest, AKeyNumberOutsideTheKeypadSendsNothing) {
  // -1 and 128 lie just outside the range 0 to 127, and 300 would not even fit the single byte
  // that carries the key number.
  for (const int key : {-1, 128, 300}) {
    SessionRig rig;
    rig.Connect();
    const KeysOutcome outcome = rig.session.ProgramKeys(key, "a", "b");
    EXPECT_TRUE(outcome.keyOutOfRange) << key;
    EXPECT_FALSE(outcome.AllAccepted());
    EXPECT_TRUE(rig.SentReports().empty());
  }
}

TEST(ReaderSessionDisplayTest, TheReadsBringBackTheCursorAndTheText) {
  SessionRig rig;
  rig.Connect();
  EXPECT_TRUE(rig.session.Display(protocol::DisplayCommand::SetCursor(1, 3)).AllAccepted());
  EXPECT_TRUE(rig.session.Display(protocol::DisplayCommand::WriteText("ok")).AllAccepted());

  const DisplayOutcome cursor = rig.session.Display(protocol::DisplayCommand::ReadCursor());
  EXPECT_TRUE(cursor.AllAccepted());
  // Writing moves the cursor on: column 3 plus the two characters of "ok" gives column 5 in the
  // same row.
  EXPECT_EQ(cursor.cursor, (protocol::CursorPosition{1, 5}));

  const DisplayOutcome text = rig.session.Display(protocol::DisplayCommand::ReadText());
  EXPECT_TRUE(text.AllAccepted());
  // Both rows of 20 come back joined without a separator: a blank row 0, then 3 + 2 + 15
  // characters for row 1.
  EXPECT_EQ(text.text, std::string(20, ' ') + "   ok" + std::string(15, ' '));
}

TEST(ReaderSessionDisplayTest, ARefusedRequestOrAnswerIsNotAccepted) {
  SessionRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseGetFeature = {1};
  const DisplayOutcome refusedAnswer = rig.session.Display(protocol::DisplayCommand::ReadText());
  EXPECT_EQ(refusedAnswer.request, SendResult::Sent);
  EXPECT_EQ(refusedAnswer.answer, SendResult::Refused);
  EXPECT_FALSE(refusedAnswer.text.has_value());
  EXPECT_FALSE(refusedAnswer.AllAccepted());

  // The count includes the ReadText request above, which was the first set-feature, so the
  // backlight command is the second.
  rig.sim.bus->Faults().refuseSetFeature = {2};
  const DisplayOutcome refusedRequest = rig.session.Display(protocol::DisplayCommand::Backlight(1));
  EXPECT_EQ(refusedRequest.request, SendResult::Refused);
  EXPECT_FALSE(refusedRequest.AllAccepted());
  EXPECT_FALSE(rig.Reader().Display().Backlight());
}

TEST(ReaderSessionDisplayTest, ARefusalTellsAnAttachedReaderFromAnUnpluggedOne) {
  SessionRig rig;
  rig.Connect();
  // A cursor off the display: the reader refuses it and stays attached.
  const DisplayOutcome offDisplay = rig.session.Display(protocol::DisplayCommand::SetCursor(5, 30));
  EXPECT_EQ(offDisplay.request, SendResult::Refused);
  EXPECT_TRUE(offDisplay.refusedWhileAttached);
  EXPECT_FALSE(offDisplay.readerLost);
  // The next command reopens the reader and goes through.
  EXPECT_TRUE(rig.session.Display(protocol::DisplayCommand::SetCursor(1, 19)).AllAccepted());

  // Unplugged with the connection open: the request fails and the reader is gone.
  rig.sim.bus->SetPresent(0, false);
  // The connection is still open, so the request fails as Refused and not as ReaderLost. Only
  // refusedWhileAttached separates this from the off-display refusal above.
  const DisplayOutcome unplugged = rig.session.Display(protocol::DisplayCommand::Clear());
  EXPECT_EQ(unplugged.request, SendResult::Refused);
  EXPECT_FALSE(unplugged.refusedWhileAttached);

  // Accepted commands are not refusals.
  rig.sim.bus->SetPresent(0, true);
  EXPECT_FALSE(rig.session.Display(protocol::DisplayCommand::Clear()).refusedWhileAttached);
}

}  // namespace
}  // namespace session
