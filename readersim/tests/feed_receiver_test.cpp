/*
 * Checks the receiver that collects a keyboard feed from nine-byte reports: a header that
 * announces a byte count, then data reports of eight bytes each. The tests build both kinds with
 * Header and Piece, pass them to OnReport in order and look at AwaitedReports and LatestFeed
 * afterwards. While data is awaited a report is taken as data; otherwise it has to be a valid
 * header. The parameterized suite spoils one property of a good header at a time.
 */
#include "readersim/feed_receiver.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "readersim/tests/report_bytes.h"

namespace readersim {
namespace {

using testing::Bytes;
using testing::RefusedCase;
using testing::Shortened;

// Byte 7 counts data bytes, not reports: a count of 13 calls for two data reports, the second
// partly used.
Bytes Header(std::uint8_t count) {
  return {0x00, 0x40, 0x06, 0x00, 0x00, 0x00, 0x00, count, 0x00};
}

// Byte 0 stays zero and the others run from `first` + 1 to `first` + 8, so pieces with different
// starts cannot be mistaken for each other.
Bytes Piece(std::uint8_t first) {
  Bytes piece(9, 0);
  for (std::size_t i = 1; i < piece.size(); ++i) piece[i] = static_cast<std::uint8_t>(first + i);
  return piece;
}

std::vector<Bytes> AsBytes(const std::vector<FeedReport>& reports) {
  std::vector<Bytes> bytes;
  for (const auto& report : reports) bytes.emplace_back(report.begin(), report.end());
  return bytes;
}

TEST(FeedReceiverTest, CountsOffTheAnnouncedReportsThenWantsANewHeader) {
  FeedReceiver feed;
  ASSERT_TRUE(feed.OnReport(Header(13)));
  EXPECT_EQ(feed.AwaitedReports(), 2u);
  ASSERT_TRUE(feed.OnReport(Piece(0x10)));
  ASSERT_TRUE(feed.OnReport(Piece(0x20)));
  EXPECT_EQ(feed.AwaitedReports(), 0u);
  EXPECT_EQ(AsBytes(feed.LatestFeed()), (std::vector<Bytes>{Header(13), Piece(0x10), Piece(0x20)}));

  // Nothing is awaited now, so this would have to be a header, but its byte 1 is 0x31 instead of
  // 0x40.
  EXPECT_FALSE(feed.OnReport(Piece(0x30)));
  EXPECT_EQ(feed.LatestFeed().size(), 3u);
}

TEST(FeedReceiverTest, AHeaderShapedReportInsideAFeedIsData) {
  FeedReceiver feed;
  ASSERT_TRUE(feed.OnReport(Header(16)));
  // Sixteen bytes need two data reports and this is the first, so its own count of 5 starts
  // nothing.
  ASSERT_TRUE(feed.OnReport(Header(5)));
  EXPECT_EQ(feed.AwaitedReports(), 1u);
  EXPECT_EQ(feed.LatestFeed().size(), 2u);
}

TEST(FeedReceiverTest, KeepsOnlyTheLatestFeed) {
  FeedReceiver feed;
  ASSERT_TRUE(feed.OnReport(Header(255)));
  // 31 reports hold 248 bytes, so 255 need a 32nd; the header makes 33.
  for (int piece = 0; piece < 32; ++piece) ASSERT_TRUE(feed.OnReport(Piece(0)));
  ASSERT_EQ(feed.LatestFeed().size(), 33u);

  ASSERT_TRUE(feed.OnReport(Header(8)));
  ASSERT_TRUE(feed.OnReport(Piece(0x40)));
  EXPECT_EQ(AsBytes(feed.LatestFeed()), (std::vector<Bytes>{Header(8), Piece(0x40)}));
}

Bytes Changed(Bytes report, std::size_t at, std::uint8_t value) {
  report[at] = value;
  return report;
}

class RefusedFeedReportTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFeedReportTest, IsRefusedWhileNoFeedAwaitsDataAndChangesNothing) {
  FeedReceiver feed;
  // A completed feed comes first, so that a wrongly accepted header would show as a changed
  // LatestFeed.
  ASSERT_TRUE(feed.OnReport(Header(3)));
  ASSERT_TRUE(feed.OnReport(Piece(0)));

  EXPECT_FALSE(feed.OnReport(GetParam().report));
  EXPECT_EQ(AsBytes(feed.LatestFeed()), (std::vector<Bytes>{Header(3), Piece(0)}));
  EXPECT_EQ(feed.AwaitedReports(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFeedReportTest,
                         ::testing::Values(RefusedCase{"ReportIdOne", Changed(Header(3), 0, 0x01)},
                                           RefusedCase{"Group41", Changed(Header(3), 1, 0x41)},
                                           RefusedCase{"Command07", Changed(Header(3), 2, 0x07)},
                                           RefusedCase{"Byte3Set", Changed(Header(3), 3, 0x01)},
                                           RefusedCase{"Byte6Set", Changed(Header(3), 6, 0x01)},
                                           RefusedCase{"CountZero", Header(0)},
                                           RefusedCase{"Byte8Set", Changed(Header(3), 8, 0x01)},
                                           RefusedCase{"EightBytes", Shortened(Header(3))},
                                           RefusedCase{"DataWithoutHeader", Piece(0x10)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace readersim
