/*
 * Checks the display commands against an emulated reader and, where the answer or report length
 * must be chosen, against a scripted one. Unlike the card commands, a display command does not
 * clear the buffer: it writes its own bytes over whatever an earlier exchange left, and several
 * expected frames depend on that. Read commands add one get-feature after the request, and the
 * result of each half is reported separately. The last tests cover refusals, reopening a closed
 * connection and readers with short reports.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "protocol/display_command.h"
#include "testsupport/reader_rig.h"

namespace protocol {
namespace {

using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::ReaderRig;

// A buffer as a previous answer left it: every offset from 3 on holds 0xEE.
void FillWithAnswerBytes(std::vector<std::uint8_t>& buffer) {
  // Offsets 0 to 2 are overwritten too, so the zero report ID at the start of each expected frame
  // shows that the command sets it itself.
  std::fill(buffer.begin(), buffer.end(), 0xEE);
}

// A 131-byte frame: `head` from byte 0, then 0xEE up to offset 130.
Bytes OverAnswer(std::initializer_list<std::uint8_t> head, std::string_view text = {}) {
  // Nothing checks `at` against the frame's end, so head and text together must stay within 131
  // bytes. The longest case uses 4 + 124 = 128.
  Bytes frame(131, 0xEE);
  std::size_t at = 0;
  for (const std::uint8_t byte : head) frame[at++] = byte;
  for (const char c : text) frame[at++] = static_cast<std::uint8_t>(c);
  return frame;
}

struct FrameCase {
  const char* name;
  DisplayCommand command;
  Bytes expected;
  SendResult result;  // what the emulated reader makes of it
};

void PrintTo(const FrameCase& c, std::ostream* out) {
  *out << c.name;
}

class DisplayFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DisplayFrameTest, SetsOnlyItsOwnBytesOverWhatTheBufferHeld) {
  const FrameCase& c = GetParam();
  ReaderRig rig;
  rig.Connect();
  FillWithAnswerBytes(rig.commandBuffer);

  const DisplayExchange exchange = SendDisplayCommand(rig.context, c.command);

  // A refused report is still recorded: the case with row 5 and column 45 expects Refused here and
  // one sent report below.
  EXPECT_EQ(exchange.request, c.result);
  EXPECT_FALSE(exchange.answer.has_value());
  ASSERT_EQ(rig.SentReports().size(), 1u);
  EXPECT_EQ(rig.SentReports()[0], c.expected);
  // No case in this suite is a read command, so none may fetch an answer.
  EXPECT_EQ(rig.sim.bus->CountCalls("GetFeature"), 0);
}

// In the cut case 130 characters become 124, so the length byte is 0x7C, the text ends at offset
// 127 and offsets 128 to 130 still hold 0xEE. A line break counts as two characters, which makes
// the two-line text 6 long.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFrameTest,
    ::testing::Values(
        FrameCase{"Clear", DisplayCommand::Clear(), OverAnswer({0x00, 0xB0, 0x00}),
                  SendResult::Sent},
        FrameCase{"CursorRow1Column19", DisplayCommand::SetCursor(1, 19),
                  OverAnswer({0x00, 0xB0, 0x01, 0x01, 0x13}), SendResult::Sent},
        // Sent as typed, unchecked; the reader refuses a place off its display.
        FrameCase{"CursorRow5Column45", DisplayCommand::SetCursor(5, 45),
                  OverAnswer({0x00, 0xB0, 0x01, 0x05, 0x2D}), SendResult::Refused},
        FrameCase{"EmptyText", DisplayCommand::WriteText(""), OverAnswer({0x00, 0xB0, 0x02, 0x00}),
                  SendResult::Sent},
        FrameCase{"FortyCharacters", DisplayCommand::WriteText(std::string(40, 'Q')),
                  OverAnswer({0x00, 0xB0, 0x02, 0x28}, std::string(40, 'Q')), SendResult::Sent},
        FrameCase{"TwoLinesCountCrLf", DisplayCommand::WriteText("ab\r\ncd"),
                  OverAnswer({0x00, 0xB0, 0x02, 0x06, 'a', 'b', 0x0D, 0x0A, 'c', 'd'}),
                  SendResult::Sent},
        FrameCase{"TextCutAt124", DisplayCommand::WriteText(std::string(130, 'z')),
                  OverAnswer({0x00, 0xB0, 0x02, 0x7C}, std::string(124, 'z')), SendResult::Sent},
        FrameCase{"BacklightOn", DisplayCommand::Backlight(1), OverAnswer({0x00, 0xB0, 0x05, 0x01}),
                  SendResult::Sent},
        FrameCase{"BacklightOff", DisplayCommand::Backlight(0),
                  OverAnswer({0x00, 0xB0, 0x05, 0x00}), SendResult::Sent}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps build on each other through the display's state: the text lands where the cursor
// command before it pointed, so their order matters.
TEST(DisplayCommandTest, TheReaderShowsWhatTheFramesSay) {
  ReaderRig rig;
  rig.Connect();
  const readersim::CharacterDisplay& display = rig.Reader().Display();

  SendDisplayCommand(rig.context, DisplayCommand::Backlight(1));
  EXPECT_TRUE(display.Backlight());
  SendDisplayCommand(rig.context, DisplayCommand::SetCursor(1, 2));
  SendDisplayCommand(rig.context, DisplayCommand::WriteText("Hello"));
  // Column 2 counts from 0, which leaves two blanks in front of the text.
  EXPECT_EQ(display.Row(1), "  Hello             ");
  SendDisplayCommand(rig.context, DisplayCommand::Clear());
  // Both rows are blank again, 40 cells in all.
  EXPECT_EQ(display.Text(), std::string(40, ' '));
  SendDisplayCommand(rig.context, DisplayCommand::Backlight(0));
  EXPECT_FALSE(display.Backlight());
}

TEST(DisplayCommandTest, AShorterTextLeavesTheTailOfTheLongerOneBehindIt) {
  ReaderRig rig;
  rig.Connect();
  SendDisplayCommand(rig.context, DisplayCommand::WriteText("ABCDEF"));
  SendDisplayCommand(rig.context, DisplayCommand::WriteText("xy"));

  // The second text replaces only offsets 4 and 5. C, D, E and F stay at offsets 6 to 9, behind
  // the 2 characters that the length byte announces.
  EXPECT_EQ(rig.SentReports()[1], Frame131({0x00, 0xB0, 0x02, 0x02, 'x', 'y', 'C', 'D', 'E', 'F'}));
  // The reader goes by the length byte and ignores the tail; the new text follows the first
  // because no cursor command came between them.
  EXPECT_EQ(rig.Reader().Display().Row(0).substr(0, 8), "ABCDEFxy");
}

TEST(DisplayCommandTest, ReadsTheCursorWithOneGetFeature) {
  // Each position gets a new rig, so the report index and the get-feature count below start
  // afresh. Position 0, 0 shows that a cursor at the origin still counts as an answer.
  for (const auto& [row, column] : {std::pair<std::uint8_t, std::uint8_t>{0, 7}, {1, 19}, {0, 0}}) {
    ReaderRig rig;
    rig.Connect();
    SendDisplayCommand(rig.context, DisplayCommand::SetCursor(row, column));

    const DisplayExchange exchange = SendDisplayCommand(rig.context, DisplayCommand::ReadCursor());

    EXPECT_EQ(exchange.request, SendResult::Sent);
    EXPECT_EQ(exchange.answer, SendResult::Sent);
    // An absent cursor does not compare equal to a position, so this also checks that one was
    // returned.
    EXPECT_EQ(exchange.cursor, (CursorPosition{row, column}));
    EXPECT_FALSE(exchange.text.has_value());
    // The request carries the cursor frame's bytes 3 and 4 it did not set.
    EXPECT_EQ(rig.SentReports()[1], Frame131({0x00, 0xB0, 0x03, row, column}));
    EXPECT_EQ(rig.sim.bus->CountCalls("GetFeature"), 1);
  }
}

struct TextAnswerCase {
  const char* name;
  Bytes answer;  // as long as the reader's reports
  std::string text;
};

void PrintTo(const TextAnswerCase& c, std::ostream* out) {
  *out << c.name;
}

class DisplayTextAnswerTest : public ::testing::TestWithParam<TextAnswerCase> {};

TEST_P(DisplayTextAnswerTest, ReadsTheCountedCharactersInsideTheReport) {
  const TextAnswerCase& c = GetParam();
  ReaderRig rig;
  // The scripted reader is given the answer's own size as its report length, so a case chooses the
  // report length simply by the size of its answer.
  const auto length = static_cast<std::uint16_t>(c.answer.size());
  auto device = testsupport::PlugScriptedReader(rig.sim, length);
  // The answer is scripted beforehand because the command sends its request and fetches the answer
  // within one call.
  device->answers.push_back(c.answer);
  rig.Connect();

  const DisplayExchange exchange = SendDisplayCommand(rig.context, DisplayCommand::ReadText());

  EXPECT_EQ(exchange.answer, SendResult::Sent);
  EXPECT_EQ(exchange.text, c.text);
  ASSERT_EQ(device->received.size(), 1u);
  // Byte 2 selects the display operation; 0x04 is the text read, as 0x03 is the cursor read above.
  EXPECT_EQ(device->received[0][2], 0x04);
}

// `count` is independent of the text's real length, so a case can announce more or fewer
// characters than it supplies. The text is copied without a bounds check and needs reportLength to
// be at least 4 more than its size.
Bytes TextAnswer(std::size_t reportLength, std::uint8_t count, std::string_view text) {
  Bytes answer(reportLength, 0);
  answer[1] = 0xB0;
  answer[2] = 0x04;
  answer[3] = count;
  std::copy(text.begin(), text.end(), answer.begin() + 4);
  return answer;
}

// Text starts at offset 4, so a 131-byte report has room for 127 characters and an 8-byte one for
// 4. Counts of 255 and 200 are therefore cut to 127 and 4, whereas counts of 0 and 5 leave the
// characters behind them unread.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayTextAnswerTest,
    ::testing::Values(TextAnswerCase{"LengthZero", TextAnswer(131, 0, "ignored"), ""},
                      TextAnswerCase{"LengthFive", TextAnswer(131, 5, "HELLOxyz"), "HELLO"},
                      TextAnswerCase{"CodePageBytes", TextAnswer(131, 2, "\xE9\x80"), "\xE9\x80"},
                      // A count past the report reads to the report's end and no further.
                      TextAnswerCase{"CountPastTheReport",
                                     TextAnswer(131, 255, std::string(127, 'w')),
                                     std::string(127, 'w')},
                      TextAnswerCase{"CountPastAShortReport", TextAnswer(8, 200, "abcd"), "abcd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayCommandTest, TheEmulatedReaderAnswersWithEveryCell) {
  ReaderRig rig;
  rig.Connect();
  SendDisplayCommand(rig.context, DisplayCommand::WriteText("Hi"));

  const DisplayExchange exchange = SendDisplayCommand(rig.context, DisplayCommand::ReadText());

  // The answer covers all 40 cells, not just the two written, so blanks make up the rest.
  EXPECT_EQ(exchange.text, "Hi" + std::string(38, ' '));
}

TEST(DisplayCommandTest, ARefusedAnswerClosesTheConnectionAndReadsNothing) {
  ReaderRig rig;
  rig.Connect();
  // Connecting makes no get-feature call, so the first one is the fetch of the cursor answer.
  rig.sim.bus->Faults().refuseGetFeature = {1};

  const DisplayExchange exchange = SendDisplayCommand(rig.context, DisplayCommand::ReadCursor());

  // The request had already been accepted, and its result stays Sent although the exchange failed
  // afterwards.
  EXPECT_EQ(exchange.request, SendResult::Sent);
  EXPECT_EQ(exchange.answer, SendResult::Refused);
  EXPECT_FALSE(exchange.cursor.has_value());
  EXPECT_FALSE(rig.link.IsOpen());
}

TEST(DisplayCommandTest, ARefusedRequestFetchesNoAnswer) {
  ReaderRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {1};

  const DisplayExchange exchange = SendDisplayCommand(rig.context, DisplayCommand::ReadText());

  EXPECT_EQ(exchange.request, SendResult::Refused);
  // An absent answer means that no fetch was tried, which differs from an answer that was refused.
  EXPECT_FALSE(exchange.answer.has_value());
  EXPECT_FALSE(exchange.text.has_value());
  EXPECT_EQ(rig.sim.bus->CountCalls("GetFeature"), 0);
  EXPECT_FALSE(rig.link.IsOpen());
}

TEST(DisplayCommandTest, TheOpenCheckReopensAClosedConnectionAndStopsWhenTheReaderIsGone) {
  ReaderRig rig;
  rig.Connect();
  rig.link.CloseReader();
  // The command succeeds without a new Connect call, since its own open check brings the
  // connection back.
  EXPECT_EQ(SendDisplayCommand(rig.context, DisplayCommand::Clear()).request, SendResult::Sent);
  // Reopening waits exactly once; the rig records the wait.
  EXPECT_EQ(rig.waits, std::vector<double>{1000});

  rig.link.CloseReader();
  // With the reader unplugged as well as the link closed, the open check has nothing to reopen.
  rig.Unplug();
  EXPECT_EQ(SendDisplayCommand(rig.context, DisplayCommand::Clear()).request,
            SendResult::ReaderLost);
  EXPECT_EQ(rig.readerLostCalls, 1);
  // The one report is from the first Clear; the second ended at the open check and never reached
  // the reader.
  EXPECT_EQ(rig.SentReports().size(), 1u);
}

TEST(DisplayCommandTest, ShortReportsCarryWhatFitsAndNothingElse) {
  ReaderRig rig;
  auto device = testsupport::PlugScriptedReader(rig.sim, 64);
  rig.Connect();

  // No length test: a text that fits goes in a report of the reader's length.
  EXPECT_EQ(SendDisplayCommand(rig.context, DisplayCommand::WriteText("abc")).request,
            SendResult::Sent);
  ASSERT_EQ(device->received.size(), 1u);
  Bytes expected = {0x00, 0xB0, 0x02, 0x03, 'a', 'b', 'c'};
  // The 57 bytes after the text are zero because the buffer is still unused after Connect, not
  // because the command clears them.
  expected.resize(64, 0);
  EXPECT_EQ(device->received[0], expected);

  // One that would reach past the report is not sent.
  EXPECT_EQ(
      SendDisplayCommand(rig.context, DisplayCommand::WriteText(std::string(61, 'x'))).request,
      SendResult::ReportTooShort);
  EXPECT_EQ(device->received.size(), 1u);
}

}  // namespace
}  // namespace protocol
