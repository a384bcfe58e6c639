// KbdSendData: the reports on the wire, the waits between them, and what
// happens when a report is refused.

#include <numeric>
#include <string>
#include <vector>

#include "wedgeport/tests/bus_fixture.h"

namespace wedgeport::testing {
namespace {

// 300 bytes 1, 2, 3, ...: no zeros before the 256th, so padding shows.
Bytes Data() {
  Bytes data(300);
  // The values wrap after 255: the 256th byte is 0 and the 300th is 44.
  std::iota(data.begin(), data.end(), std::uint8_t{1});
  return data;
}

// The header, then `fullPieces` reports each followed by a wait, then the
// report of the remainder if there is one.
Timeline Expected(int fullPieces, bool remainder) {
  // No wait follows the header, nor the remainder's report below: Expected(1, true) is set, set,
  // wait 5, set.
  Timeline timeline{"set"};
  for (int piece = 0; piece < fullPieces; ++piece) {
    timeline.push_back("set");
    timeline.push_back("wait 5");
  }
  if (remainder) timeline.push_back("set");
  return timeline;
}

// One length and what must come of it, written out rather than computed. Length 300 sends 300 -
// 256 = 44 bytes: 5 full pieces and a last report with the remaining 4.
struct SendCase {
  const char* name;
  std::uint32_t length;
  std::size_t sentBytes;  // the header's count
  int fullPieces;
  Bytes lastReport;  // empty when nothing is sent
};

// GoogleTest finds this by argument type and shows the name in place of the struct's raw bytes.
void PrintTo(const SendCase& c, std::ostream* out) {
  *out << c.name;
}

class SendDataTest : public BusFixture {
 protected:
  void SetUp() override {
    // The base must run first: it puts the process's feed on this test's bus, which KbdOpen below
    // then searches.
    BusFixture::SetUp();
    Plug("wanted");
    ASSERT_NE(KbdOpen(kWantedId), -1);
    // Drops the calls of the search, so that the log holds only what the test itself causes.
    bus_->ClearLog();
  }
};

// Takes the parameter through WithParamInterface, because SendDataTest already derives from
// ::testing::Test.
class SendDataLengthTest : public SendDataTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendDataLengthTest, SendsTheHeaderThenThePiecesWithAWaitAfterEachFullOne) {
  const SendCase& c = GetParam();
  const Bytes data = Data();
  EXPECT_EQ(KbdSendData(data.data(), c.length), 0);

  const auto reports = bus_->SetFeatureReports();
  const bool remainder = c.sentBytes % 8 != 0;
  // Nothing to send means no header either, while Expected(0, false) would still hold one.
  EXPECT_EQ(*timeline_, c.sentBytes == 0 ? Timeline{} : Expected(c.fullPieces, remainder));
  if (c.sentBytes == 0) {
    EXPECT_TRUE(reports.empty());
    return;
  }
  // Must stop the test on failure, as front() and back() below need a report to be there.
  ASSERT_EQ(reports.size(), 1 + static_cast<std::size_t>(c.fullPieces) + (remainder ? 1 : 0));
  EXPECT_EQ(reports.front(), (Bytes{0x00, 0x40, 0x06, 0x00, 0x00, 0x00, 0x00,
                                    static_cast<std::uint8_t>(c.sentBytes), 0x00}));
  EXPECT_EQ(reports.back(), c.lastReport);
  // Bytes 1 to 8 of the data reports, one after the other, are the data
  // followed by zeros up to a multiple of 8.
  Bytes carried;
  for (std::size_t i = 1; i < reports.size(); ++i) {
    ASSERT_EQ(reports[i].size(), 9u);
    EXPECT_EQ(reports[i][0], 0x00);
    carried.insert(carried.end(), reports[i].begin() + 1, reports[i].end());
  }
  Bytes expected(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.sentBytes));
  // The padding is bounded by the report count checked above: 13 bytes travel in two data reports,
  // so three zeros are added to reach 16.
  expected.resize(carried.size(), 0x00);
  EXPECT_EQ(carried, expected);
}

// The lengths lie around the edges: 256 wraps to nothing, 8 fills a piece with no remainder, and
// 255, the most one call can send, gives 31 full pieces and 7 bytes over. Names are spelled out
// because GoogleTest takes no spaces or punctuation in them.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SendDataLengthTest,
    ::testing::Values(
        SendCase{"Zero", 0, 0, 0, {}}, SendCase{"TwoHundredFiftySix", 256, 0, 0, {}},
        SendCase{"Eight", 8, 8, 1, {0x00, 1, 2, 3, 4, 5, 6, 7, 8}},
        SendCase{"Thirteen", 13, 13, 1, {0x00, 9, 10, 11, 12, 13, 0, 0, 0}},
        SendCase{"TwoHundredFiftyFive", 255, 255, 31, {0x00, 249, 250, 251, 252, 253, 254, 255, 0}},
        SendCase{"ThreeHundred", 300, 44, 5, {0x00, 41, 42, 43, 44, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendDataTest, ARefusedReportEndsTheSendAndTheDeviceStaysOpen) {
  const Bytes data = Data();
  // Calls count from 1: the header, the first piece, then the refused second piece. No wait
  // follows the refusal, and the later send succeeds without another KbdOpen.
  bus_->Faults().refuseSetFeature = {3};
  EXPECT_EQ(KbdSendData(data.data(), 255), -1);
  EXPECT_EQ(*timeline_, (Timeline{"set", "set", "wait 5", "refused"}));

  timeline_->clear();
  EXPECT_EQ(KbdSendData(data.data(), 7), 0);
  EXPECT_EQ(*timeline_, (Timeline{"set", "set"}));
  EXPECT_EQ(KbdClose(), 0);
}

TEST_F(SendDataTest, ARefusedHeaderSendsNothingElse) {
  const Bytes data = Data();
  bus_->Faults().refuseSetFeature = {1};
  EXPECT_EQ(KbdSendData(data.data(), 20), -1);
  EXPECT_EQ(*timeline_, Timeline{"refused"});
}

TEST_F(SendDataTest, AnUnpluggedDeviceRefusesTheHeader) {
  const Bytes data = Data();
  // 0 is the place of the device plugged in by SetUp; its handle is still held when it goes away.
  bus_->SetPresent(0, false);
  EXPECT_EQ(KbdSendData(data.data(), 20), -1);
  EXPECT_EQ(*timeline_, Timeline{"refused"});
}

TEST_F(SendDataTest, WithoutDataOrWithoutADeviceNothingIsSent) {
  const Bytes data = Data();
  EXPECT_EQ(KbdSendData(nullptr, 8), -1);
  // 256 leaves no bytes to send, which counts as success even with null data; the last send below
  // shows the same without a device.
  EXPECT_EQ(KbdSendData(nullptr, 256), 0);

  ASSERT_EQ(KbdClose(), 0);
  EXPECT_EQ(KbdSendData(data.data(), 8), -1);
  EXPECT_EQ(KbdOpen("VID_FFFF&PID_FFFF"), -1);
  EXPECT_EQ(KbdSendData(data.data(), 8), -1);
  EXPECT_EQ(KbdSendData(data.data(), 0), 0);
  EXPECT_TRUE(timeline_->empty());
  EXPECT_EQ(bus_->CountCalls("SetFeature"), 0);
}

}  // namespace
}  // namespace wedgeport::testing
