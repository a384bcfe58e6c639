#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/read_back.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/reader_rig.h"

namespace protocol {
namespace {

using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::ReaderRig;

// Names of the logged feature requests, in order.
std::vector<std::string> FeatureCalls(const hidhost::SimHidBus& bus) {
  std::vector<std::string> names;
  for (const hidhost::SimCall& call : bus.Log()) {
    if (call.name == "SetFeature" || call.name == "GetFeature") names.push_back(call.name);
  }
  return names;
}

std::vector<std::string> RequestThenAnswers(int answers) {
  std::vector<std::string> names{"SetFeature"};
  names.insert(names.end(), static_cast<std::size_t>(answers), "GetFeature");
  return names;
}

std::vector<StoreRow> RowsOf(const ReadBackStores& stores, ReadStore store) {
  const std::span<const StoreRow> rows = stores.Rows(store);
  return std::vector<StoreRow>(rows.begin(), rows.end());
}

Bytes RowBytes(const StoreRow& row, std::size_t count) {
  return Bytes(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(count));
}

struct StoreCase {
  ReadStore store;
  std::uint8_t group;
  std::size_t answers;
  std::size_t firstAnswer;  // position of its first answer among the 53
};

class ReadStoreTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(ReadStoreTest, OneRequestThenItsAnswersIntoTheRows) {
  const StoreCase& c = GetParam();
  ReaderRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  const std::vector<Bytes> expected = testsupport::DeviceReadBack(rig.Reader());
  rig.Connect();
  // A request is built from cleared bytes whatever the buffer held.
  std::fill(rig.commandBuffer.begin(), rig.commandBuffer.end(), 0xEE);
  ReadBackStores stores;

  const StoreRead read = ReadStoreAnswers(rig.context, c.store, stores);

  EXPECT_EQ(read.result, SendResult::Sent);
  EXPECT_EQ(RequestOf(c.store).group, c.group);
  EXPECT_EQ(rig.SentReports(), std::vector<Bytes>{Frame131({0x00, c.group})});
  EXPECT_EQ(FeatureCalls(*rig.sim.bus), RequestThenAnswers(static_cast<int>(c.answers)));
  ASSERT_EQ(read.answers.size(), c.answers);
  ASSERT_EQ(stores.Rows(c.store).size(), c.answers);
  for (std::size_t i = 0; i < c.answers; ++i) {
    EXPECT_EQ(read.answers[i], expected[c.firstAnswer + i]) << i;
    EXPECT_EQ(RowBytes(stores.Rows(c.store)[i], 131), expected[c.firstAnswer + i]) << i;
    EXPECT_EQ(stores.Rows(c.store)[i][131], 0) << i;
  }
  // The other stores are untouched.
  for (const ReadStore other : kReadStores) {
    if (other != c.store) {
      EXPECT_EQ(RowsOf(stores, other), RowsOf(ReadBackStores(), other));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachStore, ReadStoreTest,
                         ::testing::Values(StoreCase{ReadStore::KeyDown, 0x60, 20, 0},
                                           StoreCase{ReadStore::KeyUp, 0x70, 20, 20},
                                           StoreCase{ReadStore::Language, 0x80, 4, 40},
                                           StoreCase{ReadStore::CardText, 0x90, 8, 44},
                                           StoreCase{ReadStore::CardDecode, 0xA0, 1, 52}));

TEST(ReadBackTest, ARefusedAnswerKeepsTheEarlierRowsAndTheOlderContentsAfterThem) {
  ReaderRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  const std::vector<Bytes> expected = testsupport::DeviceReadBack(rig.Reader());
  rig.Connect();
  rig.sim.bus->Faults().refuseGetFeature = {5};
  ReadBackStores stores;
  for (StoreRow& row : stores.Rows(ReadStore::KeyDown)) row.fill(0x77);

  const StoreRead read = ReadStoreAnswers(rig.context, ReadStore::KeyDown, stores);

  EXPECT_EQ(read.result, SendResult::Refused);
  ASSERT_EQ(read.answers.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(RowBytes(stores.Rows(ReadStore::KeyDown)[i], 131), expected[i]) << i;
  }
  StoreRow older;
  older.fill(0x77);
  for (std::size_t i = 4; i < 20; ++i) EXPECT_EQ(stores.Rows(ReadStore::KeyDown)[i], older) << i;
  EXPECT_FALSE(rig.link.IsOpen());
  EXPECT_EQ(FeatureCalls(*rig.sim.bus), RequestThenAnswers(5));
}

TEST(ReadBackTest, ARefusedRequestFetchesNothing) {
  ReaderRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {1};
  ReadBackStores stores;

  const StoreRead read = ReadStoreAnswers(rig.context, ReadStore::Language, stores);

  EXPECT_EQ(read.result, SendResult::Refused);
  EXPECT_TRUE(read.answers.empty());
  EXPECT_EQ(rig.sim.bus->CountCalls("GetFeature"), 0);
  EXPECT_FALSE(rig.link.IsOpen());
}

TEST(ReadBackTest, TheOpenCheckReopensUnlessTheCallerSkipsIt) {
  ReaderRig rig;
  rig.Connect();
  rig.link.CloseReader();
  ReadBackStores stores;

  // Without the open check the request meets the closed connection.
  EXPECT_EQ(ReadStoreAnswers(rig.context, ReadStore::CardDecode, stores, OpenCheck::Skip).result,
            SendResult::Refused);
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 0);

  EXPECT_EQ(ReadStoreAnswers(rig.context, ReadStore::CardDecode, stores).result, SendResult::Sent);
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
}

TEST(ReadBackTest, ReportsLongerThanARowAreShownWholeButStoredOnlyToTheRowsEnd) {
  ReaderRig rig;
  auto device = testsupport::PlugScriptedReader(rig.sim, 200);
  std::vector<Bytes> prepared;
  for (std::size_t answer = 0; answer < 20; ++answer) {
    Bytes report(200);
    for (std::size_t i = 0; i < report.size(); ++i) {
      report[i] = static_cast<std::uint8_t>(answer + i);
    }
    prepared.push_back(report);
  }
  device->answers = prepared;
  rig.Connect();
  ASSERT_EQ(rig.commandBuffer.size(), 200u);
  ReadBackStores stores;

  const StoreRead read = ReadStoreAnswers(rig.context, ReadStore::KeyDown, stores);

  ASSERT_EQ(read.result, SendResult::Sent);
  ASSERT_EQ(read.answers.size(), 20u);
  ASSERT_EQ(device->received.size(), 1u);
  EXPECT_EQ(device->received[0].size(), 200u);
  EXPECT_EQ(read.answers, prepared);
  for (std::size_t answer = 0; answer < 20; ++answer) {
    EXPECT_EQ(RowBytes(stores.Rows(ReadStore::KeyDown)[answer], 132),
              Bytes(prepared[answer].begin(), prepared[answer].begin() + 132));
  }
  for (const ReadStore other : {ReadStore::KeyUp, ReadStore::Language}) {
    EXPECT_EQ(RowsOf(stores, other), RowsOf(ReadBackStores(), other));
  }
}

TEST(ReadBackTest, ShortReportsReadNothing) {
  ReaderRig rig(64);
  rig.Connect();
  ReadBackStores stores;

  EXPECT_EQ(ReadStoreAnswers(rig.context, ReadStore::KeyUp, stores).result,
            SendResult::ReportTooShort);
  EXPECT_EQ(rig.sim.bus->CountCalls("SetFeature"), 0);
  EXPECT_EQ(stores, ReadBackStores());
}

TEST(AnswersTextTest, OneBlankBeforeEveryDecimalByteAndNothingBetweenAnswers) {
  EXPECT_EQ(AnswersText({}), "");
  const std::vector<Report> answers = {{0, 96, 0, 255}, {7}, {}, {10, 100}};
  EXPECT_EQ(AnswersText(answers), " 0 96 0 255 7 10 100");
}

TEST(AnswersTextTest, AWholeReportGivesOneNumberPerByte) {
  const std::string text = AnswersText(std::vector<Report>(2, Report(131, 0)));
  EXPECT_EQ(text.size(), 2u * 131u * 2u);
  EXPECT_EQ(text.substr(0, 6), " 0 0 0");
}

// The 53 reports of a read-back of a programmed reader, read through the host.
ReadBackStores ReadEveryStore(ReaderRig& rig) {
  ReadBackStores stores;
  for (const ReadStore store : kReadStores) {
    EXPECT_EQ(ReadStoreAnswers(rig.context, store, stores).result, SendResult::Sent);
  }
  return stores;
}

class ResendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::FillProgrammedData(source_.Reader());
    source_.Connect();
    stores_ = ReadEveryStore(source_);
    target_.Connect();
  }

  ReaderRig source_;
  ReaderRig target_;
  ReadBackStores stores_;
};

TEST_F(ResendTest, SendsThe53StoredReportsByteForByteAndClonesTheReader) {
  std::fill(target_.commandBuffer.begin(), target_.commandBuffer.end(), 0xEE);

  const ResendResult resend = ResendStores(target_.context, stores_);

  EXPECT_EQ(resend.result, SendResult::Sent);
  EXPECT_EQ(resend.accepted, 53);
  EXPECT_EQ(target_.SentReports(), testsupport::DeviceReadBack(source_.Reader()));
  EXPECT_TRUE(testsupport::SameProgrammedData(target_.Reader(), source_.Reader()));
  // The decode report went from its row: the buffer still holds the last card-text report.
  EXPECT_EQ(Bytes(target_.commandBuffer.begin(), target_.commandBuffer.begin() + 131),
            target_.SentReports()[51]);
  EXPECT_EQ(target_.sim.bus->CountCalls("GetFeature"), 0);
  EXPECT_EQ(target_.sim.bus->CountCalls("OpenDeviceList"), 0);
}

class ResendRefusalTest : public ResendTest, public ::testing::WithParamInterface<int> {};

TEST_P(ResendRefusalTest, StopsAndClosesAtTheFirstRefusal) {
  const int refused = GetParam();
  target_.sim.bus->Faults().refuseSetFeature = {refused};

  const ResendResult resend = ResendStores(target_.context, stores_);

  EXPECT_EQ(resend.result, SendResult::Refused);
  EXPECT_EQ(resend.accepted, refused - 1);
  EXPECT_EQ(target_.SentReports().size(), static_cast<std::size_t>(refused));
  EXPECT_FALSE(target_.link.IsOpen());
  EXPECT_EQ(target_.sim.bus->CountCalls("OpenDeviceList"), 0);
}

INSTANTIATE_TEST_SUITE_P(FirstMiddleAndLast, ResendRefusalTest,
                         ::testing::Values(1, 21, 45, 52, 53));

TEST_F(ResendTest, AClosedConnectionIsNotReopened) {
  target_.link.CloseReader();

  const ResendResult resend = ResendStores(target_.context, stores_);

  EXPECT_EQ(resend.result, SendResult::Refused);
  EXPECT_EQ(resend.accepted, 0);
  EXPECT_EQ(target_.sim.bus->CountCalls("OpenDeviceList"), 0);
  EXPECT_TRUE(target_.SentReports().empty());
}

TEST(ResendLengthTest, SendsNothingToAReaderWhoseReportsTheRowsCannotCarry) {
  for (const auto& [length, expected] :
       {std::pair<std::uint16_t, SendResult>{64, SendResult::ReportTooShort},
        {133, SendResult::ReportTooLong},
        {200, SendResult::ReportTooLong}}) {
    ReaderRig rig(length);
    rig.Connect();
    const ResendResult resend = ResendStores(rig.context, ReadBackStores());
    EXPECT_EQ(resend.result, expected) << length;
    EXPECT_EQ(resend.accepted, 0);
    EXPECT_EQ(rig.sim.bus->CountCalls("SetFeature"), 0) << length;
  }
}

TEST(ResendLengthTest, A132ByteReaderGetsTheWholeRows) {
  ReaderRig rig;
  auto device = testsupport::PlugScriptedReader(rig.sim, 132);
  rig.Connect();
  ReadBackStores stores;
  for (const ReadStore store : kReadStores) {
    for (StoreRow& row : stores.Rows(store)) row.fill(static_cast<std::uint8_t>(store) + 1);
  }

  EXPECT_EQ(ResendStores(rig.context, stores).accepted, 53);

  ASSERT_EQ(device->received.size(), 53u);
  // Offsets 0 to 130 of each row; the decode report is its whole row.
  Bytes first(132, 1);
  first[131] = 0;
  EXPECT_EQ(device->received[0], first);
  EXPECT_EQ(device->received[52], Bytes(132, 5));
}

}  // namespace
}  // namespace protocol
