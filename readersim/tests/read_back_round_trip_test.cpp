// The property the read-back exists for: what one reader answers, re-sent
// byte for byte to another reader, gives that reader the same memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readersim/emulated_reader.h"
#include "readersim/tests/report_bytes.h"

namespace readersim {
namespace {

using testing::Bytes;
using testing::ReadBack;
using testing::Report;

// ASSERT_TRUE leaves this helper at the first refused report, not the calling test, which goes on
// to its own comparisons.
void SendAll(EmulatedReader& reader, const std::vector<Bytes>& reports) {
  for (const Bytes& report : reports) ASSERT_TRUE(reader.OnSetFeature(report));
}

// Texts of mixed lengths, so that several of them straddle block borders.
void FillCardTexts(EmulatedReader& reader) {
  for (std::uint8_t index = 0; index < 13; ++index) {
    // The lengths run from 5 (index 0) to 89 (index 12). With 13 length bytes the texts take 624
    // bytes, which fits the eight blocks of 128.
    const std::size_t length = (index * 37u + 5u) % 90u;
    std::string text(length, static_cast<char>('A' + index));
    // A line feed at the end shows that control characters survive the trip too.
    if (!text.empty()) text.back() = '\n';
    ASSERT_TRUE(
        reader.OnSetFeature(Report({0x00, 0x40, index, static_cast<std::uint8_t>(length)}, text)));
  }
}

TEST(ReadBackRoundTripTest, CardTextReportsRestoreEveryTextOnAFreshReader) {
  EmulatedReader original;
  FillCardTexts(original);
  const std::vector<Bytes> reports = ReadBack(original, 0x90, 8);
  // ReadBack stops early when the reader refuses, so a failed read shows up here as a short list.
  ASSERT_EQ(reports.size(), 8u);

  EmulatedReader copy;
  SendAll(copy, reports);
  for (int index = 0; index < 13; ++index) {
    EXPECT_EQ(copy.CardText(index), original.CardText(index)) << index;
  }
  // Reading the copy again compares whole reports, including bytes that CardText does not show.
  EXPECT_EQ(ReadBack(copy, 0x90, 8), reports);
}

TEST(ReadBackRoundTripTest, RestoringOverwritesWhatTheOtherReaderHeld) {
  EmulatedReader original;
  // With a single text in the original, the other twelve must come out empty on a reader that held
  // something in each.
  ASSERT_TRUE(original.OnSetFeature(Report({0x00, 0x40, 0x05, 0x01}, "x")));

  EmulatedReader other;
  FillCardTexts(other);
  SendAll(other, ReadBack(original, 0x90, 8));
  for (int index = 0; index < 13; ++index) {
    EXPECT_EQ(other.CardText(index), original.CardText(index)) << index;
  }
}

TEST(ReadBackRoundTripTest, AllFiftyThreeReportsRestoreTheWholeMemory) {
  EmulatedReader original;
  FillCardTexts(original);
  for (std::uint8_t key = 0; key < 128; ++key) {
    const std::string lower = "<F" + std::to_string(key % 12 + 1) + ">";
    // Lengths cycle from 0 to 18, so keys 0, 19, 38 and so on have an empty upper text.
    const std::string upper(key % 19, static_cast<char>('a' + key % 26));
    ASSERT_TRUE(original.OnSetFeature(
        Report({0x00, 0x10, key, static_cast<std::uint8_t>(lower.size())}, lower)));
    ASSERT_TRUE(original.OnSetFeature(
        Report({0x00, 0x20, key, static_cast<std::uint8_t>(upper.size())}, upper)));
  }
  for (std::uint8_t chunk = 0; chunk < 4; ++chunk) {
    Bytes frame = Report({0x00, 0x30, chunk});
    // The 128 values fill bytes 3 to 130, the rest of the report. Adding `chunk` makes the four
    // chunks differ at each position, so swapped chunks would be noticed.
    for (int i = 0; i < 128; ++i) frame[3 + i] = static_cast<std::uint8_t>(i * 7 + chunk);
    ASSERT_TRUE(original.OnSetFeature(frame));
  }
  ASSERT_TRUE(
      original.OnSetFeature(Report({0x00, 0x50, 0x00, 1, 2, 0, 37, 63, 59, 63, 43, 63, 4})));

  std::vector<Bytes> reports;
  // The first pair spells out its type so that the type of the braced list can be deduced. The
  // counts add up to 53.
  for (const auto& [group, count] :
       {std::pair<std::uint8_t, int>{0x60, 20}, {0x70, 20}, {0x80, 4}, {0x90, 8}, {0xA0, 1}}) {
    const std::vector<Bytes> answers = ReadBack(original, group, count);
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(count));
    reports.insert(reports.end(), answers.begin(), answers.end());
  }
  ASSERT_EQ(reports.size(), 53u);

  EmulatedReader copy;
  SendAll(copy, reports);
  for (int key = 0; key < 128; ++key) {
    EXPECT_EQ(copy.KeyText(KeyLayer::Lower, key), original.KeyText(KeyLayer::Lower, key));
    EXPECT_EQ(copy.KeyText(KeyLayer::Upper, key), original.KeyText(KeyLayer::Upper, key));
  }
  for (int index = 0; index < 13; ++index)
    EXPECT_EQ(copy.CardText(index), original.CardText(index));
  EXPECT_EQ(copy.LanguageTable(), original.LanguageTable());
  EXPECT_EQ(copy.DecodeSettings(), original.DecodeSettings());
}

}  // namespace
}  // namespace readersim
