#include "readersim/emulated_reader.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "readersim/tests/report_bytes.h"

namespace readersim {
namespace {

using testing::Bytes;
using testing::ReadBack;
using testing::RefusedCase;
using testing::Report;
using testing::Shortened;

// Everything the reader keeps, for "nothing changed" checks.
struct Snapshot {
  std::vector<std::string> cardTexts;
  std::vector<std::string> keyTexts;
  std::array<std::uint8_t, kDecodeSettingsLength> decode;
  std::array<std::uint8_t, 512> language;
  std::string display;
  int cursorRow, cursorColumn;
  bool backlight;

  bool operator==(const Snapshot&) const = default;
};

// Gathers the state through the const accessors, so taking a snapshot cannot alter the reader.
// Queued answers are not part of it; a test that cares about them checks PendingAnswers itself.
Snapshot Take(const EmulatedReader& reader) {
  Snapshot s{{},
             {},
             reader.DecodeSettings(),
             reader.LanguageTable(),
             reader.Display().Text(),
             reader.Display().CursorRow(),
             reader.Display().CursorColumn(),
             reader.Display().Backlight()};
  for (int i = 0; i < 13; ++i) s.cardTexts.push_back(reader.CardText(i));
  for (int key = 0; key < 128; ++key) {
    s.keyTexts.push_back(reader.KeyText(KeyLayer::Lower, key));
    s.keyTexts.push_back(reader.KeyText(KeyLayer::Upper, key));
  }
  return s;
}

TEST(EmulatedReaderTest, StoresCardTextsByIndexAndReplacesThem) {
  EmulatedReader reader;
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x03, 0x05}, "hello")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x0C, 0x02}, "\r\n")));
  EXPECT_EQ(reader.CardText(3), "hello");
  EXPECT_EQ(reader.CardText(12), "\r\n");
  EXPECT_EQ(reader.CardText(0), "");

  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x03, 0x02}, "hi")));
  EXPECT_EQ(reader.CardText(3), "hi");
  EXPECT_EQ(reader.CardText(12), "\r\n");

  // Length 0 empties the slot; there is no separate delete command for a text.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x03, 0x00})));
  EXPECT_EQ(reader.CardText(3), "");
}

TEST(EmulatedReaderTest, TakesOnlyTheCountedBytesOfAText) {
  EmulatedReader reader;
  // Bytes beyond the length byte's count are not part of the text.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x00, 0x02}, "abcdef")));
  EXPECT_EQ(reader.CardText(0), "ab");

  // 127 is the longest text a report can carry: 131 bytes less the four for report ID, group,
  // index and length.
  const std::string longest(127, 'z');
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x01, 0x7F}, longest)));
  EXPECT_EQ(reader.CardText(1), longest);
}

TEST(EmulatedReaderTest, StoresKeyTextsPerLayer) {
  EmulatedReader reader;
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x10, 0x05, 0x04}, "<F1>")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x20, 0x05, 0x02}, "ab")));
  // 127 is the last key number. Only the upper layer gets a text here, so the lower one must still
  // be empty.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x20, 0x7F, 0x01}, "x")));
  EXPECT_EQ(reader.KeyText(KeyLayer::Lower, 5), "<F1>");
  EXPECT_EQ(reader.KeyText(KeyLayer::Upper, 5), "ab");
  EXPECT_EQ(reader.KeyText(KeyLayer::Upper, 127), "x");
  EXPECT_EQ(reader.KeyText(KeyLayer::Lower, 127), "");
}

TEST(EmulatedReaderTest, KeepsAllFourLanguageChunks) {
  EmulatedReader reader;
  for (std::uint8_t chunk = 0; chunk < 4; ++chunk) {
    Bytes frame = Report({0x00, 0x30, chunk});
    // A chunk has no length byte, so its 128 bytes start at byte 3. The chunk * 50 offset gives
    // the chunks different contents, so a chunk stored in the wrong place is noticed: entry 259 is
    // byte 3 of chunk 2, 2 * 50 + 3 = 103.
    for (int i = 0; i < 128; ++i) frame[3 + i] = static_cast<std::uint8_t>(chunk * 50 + i);
    ASSERT_TRUE(reader.OnSetFeature(frame));
  }
  const auto& table = reader.LanguageTable();
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[127], 127);
  EXPECT_EQ(table[128], 50);
  EXPECT_EQ(table[256 + 3], 103);
  // 150 + 127 = 277 does not fit a byte and is stored as 21, so the expected value needs the same
  // cast.
  EXPECT_EQ(table[511], static_cast<std::uint8_t>(150 + 127));
}

TEST(EmulatedReaderTest, StoresTheTenDecodeBytes) {
  EmulatedReader reader;
  // The ten settings occupy bytes 3 to 12. The 99 in byte 13 lies behind them and must not be
  // stored.
  ASSERT_TRUE(
      reader.OnSetFeature(Report({0x00, 0x50, 0x00, 2, 1, 0, 37, 63, 59, 63, 43, 63, 5, 99})));
  const std::array<std::uint8_t, 10> expected{2, 1, 0, 37, 63, 59, 63, 43, 63, 5};
  EXPECT_EQ(reader.DecodeSettings(), expected);
}

class RefusedReportTest : public ::testing::TestWithParam<RefusedCase> {};

// A card text and display text are put in first, so that a refused report which cleared or
// overwrote them would show up; an empty reader could hide that. The queue is checked separately
// because Snapshot leaves it out.
TEST_P(RefusedReportTest, IsRefusedAndChangesNothing) {
  EmulatedReader reader;
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x00, 0x03}, "abc")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x02, 0x02}, "hi")));
  const Snapshot before = Take(reader);

  EXPECT_FALSE(reader.OnSetFeature(GetParam().report));
  EXPECT_TRUE(Take(reader) == before);
  EXPECT_EQ(reader.PendingAnswers(), 0u);
}

// The first six cases have a wrong group, report ID or length. From CardIndex13 on, each value is
// one past the last accepted: index 13 after 12, length 0x80 after 127, column 0x14 after 19,
// display text 0x7D after 124. The name of each case becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedReportTest,
    ::testing::Values(RefusedCase{"GroupZero", Report({0x00, 0x00})},
                      RefusedCase{"GroupBetweenGroups", Report({0x00, 0x41, 0x00, 0x01}, "x")},
                      RefusedCase{"GroupC0", Report({0x00, 0xC0, 0x00})},
                      RefusedCase{"GroupFF", Report({0x00, 0xFF, 0x00})},
                      RefusedCase{"ReportIdOne", Report({0x01, 0x40, 0x00, 0x01}, "x")},
                      RefusedCase{"ShortReport", Shortened(Report({0x00, 0x40, 0x00, 0x01}, "x"))},
                      RefusedCase{"CardIndex13", Report({0x00, 0x40, 0x0D, 0x01}, "x")},
                      RefusedCase{"TextLength128", Report({0x00, 0x40, 0x00, 0x80})},
                      RefusedCase{"KeyNumber128", Report({0x00, 0x10, 0x80, 0x01}, "x")},
                      RefusedCase{"LanguageChunk4", Report({0x00, 0x30, 0x04, 0x01})},
                      RefusedCase{"DisplaySub6", Report({0x00, 0xB0, 0x06})},
                      RefusedCase{"CursorRow2", Report({0x00, 0xB0, 0x01, 0x02, 0x00})},
                      RefusedCase{"CursorColumn20", Report({0x00, 0xB0, 0x01, 0x00, 0x14})},
                      RefusedCase{"DisplayText125", Report({0x00, 0xB0, 0x02, 0x7D}, "x")},
                      RefusedCase{"Backlight2", Report({0x00, 0xB0, 0x05, 0x02})},
                      RefusedCase{"CardBlock8", Report({0x00, 0xF0, 0x08, 0x01})},
                      RefusedCase{"KeyBlock20", Report({0x00, 0xD0, 0x14, 0x01})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatedReaderTest, RefusesACardTextThatNoLongerFitsTheMemory) {
  EmulatedReader reader;
  const std::string full(127, 'a');
  // 13 length bytes and seven texts of 127 fill 902 of the 1024 bytes.
  for (std::uint8_t index = 0; index < 7; ++index) {
    ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, index, 0x7F}, full)));
  }
  // 902 + 127 = 1029 would exceed the 1024 bytes. The length byte of text 7 is already among the
  // 13, so only its characters count.
  EXPECT_FALSE(reader.OnSetFeature(Report({0x00, 0x40, 0x07, 0x7F}, full)));
  EXPECT_EQ(reader.CardText(7), "");

  const std::string fits(122, 'b');  // 902 + 122 = 1024 exactly
  EXPECT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x07, 0x7A}, fits)));
  EXPECT_EQ(reader.CardText(7), fits);
  // Replacing a text by one of the same length still fits.
  EXPECT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x00, 0x7F}, std::string(127, 'c'))));
  // The memory is full at this point, so text 6 reading back intact shows that replacing text 0
  // did not disturb the texts stored behind it.
  EXPECT_EQ(reader.CardText(6), full);
}

TEST(EmulatedReaderTest, CardTextReadBackPacksTheTextsInIndexOrder) {
  EmulatedReader reader;
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x00, 0x01}, "A")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x02, 0x02}, "BC")));

  const std::vector<Bytes> answers = ReadBack(reader, 0x90, 8);
  ASSERT_EQ(answers.size(), 8u);
  for (std::size_t block = 0; block < 8; ++block) {
    EXPECT_EQ(answers[block][0], 0x00);
    EXPECT_EQ(answers[block][1], 0xF0);
    EXPECT_EQ(answers[block][2], block);
  }
  // 17 bytes from the start of the data: 1 A for text 0, a 0 for the empty text 1, 2 B C for text
  // 2, ten zero lengths for texts 3 to 12, then one unused byte. An empty text still takes its
  // length byte, which is what keeps later texts at their index.
  const Bytes head(answers[0].begin() + 3, answers[0].begin() + 20);
  const Bytes expected{1, 'A', 0, 2, 'B', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(head, expected);
}

TEST(EmulatedReaderTest, AnswersEachReadWithItsNumberOfReports) {
  const struct {
    std::uint8_t request;
    std::size_t answers;
    std::uint8_t answerGroup;
  } cases[] = {
      {0x60, 20, 0xD0}, {0x70, 20, 0xE0}, {0x80, 4, 0x30}, {0x90, 8, 0xF0}, {0xA0, 1, 0x50}};
  for (const auto& c : cases) {
    EmulatedReader reader;
    // The limit of 30 is above the longest answer of 20 reports, so a surplus report would show in
    // the count.
    const std::vector<Bytes> answers = ReadBack(reader, c.request, 30);
    ASSERT_EQ(answers.size(), c.answers) << int(c.request);
    for (std::size_t i = 0; i < answers.size(); ++i) {
      // Language and decode answers carry their write groups 0x30 and 0x50; the others carry the
      // restore groups. Either way the answer can be sent back unchanged to restore the block.
      EXPECT_EQ(answers[i][1], c.answerGroup) << int(c.request);
      EXPECT_EQ(answers[i][2], i) << int(c.request);
    }
  }
}

TEST(EmulatedReaderTest, RefusesAGetFeatureWithNothingQueued) {
  EmulatedReader reader;
  Bytes answer(131, 0xEE);
  EXPECT_FALSE(reader.OnGetFeature(answer));
  // The 0xEE filler shows that a refused read leaves the caller's buffer untouched.
  EXPECT_EQ(answer, Bytes(131, 0xEE));

  // A new command drops the answers of an unfinished read.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x90})));
  // One of the eight card text answers is taken, so seven are still waiting when the next command
  // arrives.
  ASSERT_TRUE(reader.OnGetFeature(answer));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x00, 0x00})));
  EXPECT_EQ(reader.PendingAnswers(), 0u);
  EXPECT_FALSE(reader.OnGetFeature(answer));
}

// The counterpart of dropping answers on a new command: only an accepted report does that. The
// three reports fail for different reasons, namely length, group and, at the feed's nine bytes, a
// command byte of 0x07 where a header has 0x06.
TEST(EmulatedReaderTest, ARefusedReportKeepsTheAnswersOfAnUnfinishedRead) {
  const Bytes refused[] = {Bytes{0x00, 0x40, 0x00, 0x00, 0x00, 0x00},   // six bytes
                           Report({0x00, 0x41}),                        // no such group
                           Bytes{0x00, 0x40, 0x07, 0, 0, 0, 0, 1, 0}};  // not a feed header
  for (const Bytes& report : refused) {
    EmulatedReader reader;
    ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x90})));
    Bytes answer(131, 0);
    ASSERT_TRUE(reader.OnGetFeature(answer));

    EXPECT_FALSE(reader.OnSetFeature(report));
    // Eight answers were queued and one was fetched. The next fetch must give block 1, so the read
    // goes on where it stopped and does not start over.
    EXPECT_EQ(reader.PendingAnswers(), 7u) << report.size();
    ASSERT_TRUE(reader.OnGetFeature(answer));
    EXPECT_EQ(answer[1], 0xF0);
    EXPECT_EQ(answer[2], 1);
  }
}

TEST(EmulatedReaderTest, LanguageAndDecodeReadBackAreTheirOwnWriteFrames) {
  EmulatedReader reader;
  Bytes chunk1 = Report({0x00, 0x30, 0x01});
  // Bytes 3 and 130 are the first and last of the chunk, so a copy that is off by one at either
  // end fails the comparison.
  chunk1[3] = 0x01;
  chunk1[130] = 0x2A;
  ASSERT_TRUE(reader.OnSetFeature(chunk1));
  const Bytes decode = Report({0x00, 0x50, 0x00, 2, 2, 2, 37, 63, 59, 63, 43, 63, 0});
  ASSERT_TRUE(reader.OnSetFeature(decode));

  const std::vector<Bytes> language = ReadBack(reader, 0x80, 4);
  ASSERT_EQ(language.size(), 4u);
  EXPECT_EQ(language[1], chunk1);
  // A chunk that was not written reads back as zeros.
  EXPECT_EQ(language[0], Report({0x00, 0x30, 0x00}));
  const std::vector<Bytes> decodeAnswer = ReadBack(reader, 0xA0, 1);
  ASSERT_EQ(decodeAnswer.size(), 1u);
  EXPECT_EQ(decodeAnswer[0], decode);
}

TEST(EmulatedReaderTest, AnImageWhoseLengthsRunPastTheEndEndsWithTheMemory) {
  EmulatedReader reader;
  // Every length byte says 254: texts 0 to 3 take 255 bytes each, text 4
  // starts at 1020 and only 3 bytes remain for it.
  for (std::uint8_t block = 0; block < 8; ++block) {
    Bytes restore = Report({0x00, 0xF0, block});
    std::fill(restore.begin() + 3, restore.end(), 0xFE);
    // A restored block is taken byte for byte, without a check that its lengths add up; that is
    // how the memory can come to hold such an image.
    ASSERT_TRUE(reader.OnSetFeature(restore));
  }
  EXPECT_EQ(reader.CardText(0), std::string(254, '\xFE'));
  // The length byte of text 4 is at 1020, which leaves 1021 to 1023 for its characters. Text 5 has
  // not even a length byte left and reads as empty.
  EXPECT_EQ(reader.CardText(4), std::string(3, '\xFE'));
  EXPECT_EQ(reader.CardText(5), "");
  // No text fits beside texts that long.
  EXPECT_FALSE(reader.OnSetFeature(Report({0x00, 0x40, 0x0C, 0x01}, "x")));
}

TEST(EmulatedReaderTest, DrivesTheDisplay) {
  EmulatedReader reader;
  // Bytes a display frame does not name hold leftovers; they are ignored.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x02, 0x05}, "Hello world")));
  EXPECT_EQ(reader.Display().Row(0), "Hello               ");
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x01, 0x01, 0x13, 0x55})));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x03, 0x55, 0x55})));
  Bytes answer(131, 0xEE);
  ASSERT_TRUE(reader.OnGetFeature(answer));
  // The answer repeats the sub-command and gives row 1 and column 0x13, which is 19. Comparing the
  // whole report shows that neither the 0x55 leftovers of the request nor the 0xEE filler remain
  // in it.
  EXPECT_EQ(answer, Report({0x00, 0xB0, 0x03, 0x01, 0x13}));

  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x05, 0x01})));
  EXPECT_TRUE(reader.Display().Backlight());
  // Clearing blanks the cells and sends the cursor home but leaves the backlight on. The two 0x07
  // bytes are leftovers without effect.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x00, 0x07, 0x07})));
  EXPECT_EQ(reader.Display().Text(), std::string(40, ' '));
  EXPECT_EQ(reader.Display().CursorColumn(), 0);
  EXPECT_TRUE(reader.Display().Backlight());
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x05, 0x00})));
  EXPECT_FALSE(reader.Display().Backlight());
}

TEST(EmulatedReaderTest, AnswersTheDisplayContentWithAllFortyCells) {
  EmulatedReader reader;
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x02, 0x07}, "ab\r\ncd!")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x04})));
  Bytes answer(131, 0xEE);
  ASSERT_TRUE(reader.OnGetFeature(answer));
  const std::string cells = "ab                  cd!                 ";
  // Length 0x28 is 40: both rows follow one another, padded with spaces. The CR and LF moved the
  // cursor and are not stored as cells, so cd! starts at cell 20.
  EXPECT_EQ(answer, Report({0x00, 0xB0, 0x04, 0x28}, cells));
  EXPECT_FALSE(reader.OnGetFeature(answer));
}

}  // namespace
}  // namespace readersim
