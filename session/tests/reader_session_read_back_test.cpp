#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/reader_session.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/session_rig.h"

namespace session {
namespace {

using protocol::ReadStore;
using protocol::SendResult;
using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::SessionRig;

// Cuts a stored row to the 131 bytes of a report so that it compares equal to a raw answer. The
// row must hold at least that many bytes.
Bytes RowBytes(const protocol::StoreRow& row) {
  return Bytes(row.begin(), row.begin() + 131);
}

// The 53 answers of `answers` laid out as the stores hold them, in store order.
std::vector<Bytes> StoreRows(const protocol::ReadBackStores& stores) {
  std::vector<Bytes> rows;
  // The order of kReadStores has to match the order in which the reader is asked, since the tests
  // compare the result with the answers position by position.
  for (const ReadStore store : protocol::kReadStores) {
    for (const protocol::StoreRow& row : stores.Rows(store)) rows.push_back(RowBytes(row));
  }
  return rows;
}

TEST(ReaderSessionReadBackTest, ReadsAllFiveStoresInOrder) {
  SessionRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  // Taken from the emulated reader directly, so the session's result is compared with data it did
  // not produce itself.
  const std::vector<Bytes> expected = testsupport::DeviceReadBack(rig.Reader());
  ASSERT_EQ(rig.Connect().result, ConnectResult::Found);

  const ReadBackOutcome outcome = rig.session.ReadBack();

  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_FALSE(outcome.readerLost);
  EXPECT_EQ(rig.SentReports(),
            (std::vector<Bytes>{Frame131({0, 0x60}), Frame131({0, 0x70}), Frame131({0, 0x80}),
                                Frame131({0, 0x90}), Frame131({0, 0xA0})}));
  EXPECT_EQ(rig.sim.bus->CountCalls("GetFeature"), 53);
  std::vector<Bytes> received;
  for (const StoreReadOutcome& read : outcome.reads) {
    EXPECT_EQ(read.result, SendResult::Sent);
    received.insert(received.end(), read.answers.begin(), read.answers.end());
  }
  EXPECT_EQ(received, expected);
  // The same 53 answers must appear three ways: in the separate reads, in the outcome's stores and
  // in the stores kept by the session.
  EXPECT_EQ(StoreRows(outcome.stores), expected);
  EXPECT_EQ(outcome.stores, rig.session.Stores());
  ASSERT_TRUE(outcome.CompleteStores().has_value());
  EXPECT_TRUE(rig.waits.empty());
}

TEST(ReaderSessionReadBackTest, AFailedAnswerEndsOnlyItsReadAndKeepsTheOlderRows) {
  SessionRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  rig.Connect();
  const std::vector<Bytes> older = StoreRows(rig.session.ReadBack().stores);
  // The reader changes, then the fifth lower-layer answer is refused.
  rig.Reader().OnSetFeature(Frame131({0, 0x10, 0, 3}, "new"));
  const std::vector<Bytes> newer = testsupport::DeviceReadBack(rig.Reader());
  rig.sim.bus->ClearLog();
  // The fault counts answers from before ClearLog too: the first read-back used 53, so number 58
  // is the fifth answer of this one.
  rig.sim.bus->Faults().refuseGetFeature = {53 + 5};

  const ReadBackOutcome outcome = rig.session.ReadBack();

  const StoreReadOutcome& down = outcome.Read(ReadStore::KeyDown);
  EXPECT_EQ(down.result, SendResult::Refused);
  EXPECT_EQ(down.answers, std::vector<Bytes>(newer.begin(), newer.begin() + 4));
  const std::vector<Bytes> rows = StoreRows(outcome.stores);
  // Answers are stored as they arrive, not when a read completes. Rows 0 to 3 are therefore new
  // while rows 4 to 19 still come from the first read-back, and such a mix must not pass as
  // complete stores.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i], newer[i]) << i;
  for (std::size_t i = 4; i < 20; ++i) EXPECT_EQ(rows[i], older[i]) << i;
  // The other reads ran after one reopen.
  for (const ReadStore store :
       {ReadStore::KeyUp, ReadStore::Language, ReadStore::CardText, ReadStore::CardDecode}) {
    EXPECT_EQ(outcome.Read(store).result, SendResult::Sent);
  }
  EXPECT_EQ(rig.waits, std::vector<double>{1000});
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
  EXPECT_FALSE(outcome.AllAccepted());
  EXPECT_FALSE(outcome.CompleteStores().has_value());
}

TEST(ReaderSessionReadBackTest, ARefusedCardReadSkipsTheDecodeSettings) {
  SessionRig rig;
  rig.Connect();
  // The card-text request is the fourth set-feature.
  rig.sim.bus->Faults().refuseSetFeature = {4};

  const ReadBackOutcome outcome = rig.session.ReadBack();

  EXPECT_EQ(outcome.Read(ReadStore::CardText).result, SendResult::Refused);
  // The decode read depends on the card-text read, so it has no result at all instead of a
  // refusal. The four reports counted below include the refused one.
  EXPECT_FALSE(outcome.Read(ReadStore::CardDecode).result.has_value());
  EXPECT_EQ(rig.SentReports().size(), 4u);
  EXPECT_FALSE(outcome.AllAccepted());
}

TEST(ReaderSessionReadBackTest, ARefusedDecodeReadKeepsTheCardTexts) {
  SessionRig rig;
  rig.Connect();
  // The decode settings are the last of the 53 answers, so the eight card-text answers have
  // already arrived when this one fails.
  rig.sim.bus->Faults().refuseGetFeature = {53};

  const ReadBackOutcome outcome = rig.session.ReadBack();

  EXPECT_EQ(outcome.Read(ReadStore::CardText).result, SendResult::Sent);
  EXPECT_EQ(outcome.Read(ReadStore::CardText).answers.size(), 8u);
  EXPECT_EQ(outcome.Read(ReadStore::CardDecode).result, SendResult::Refused);
  // No read follows that would reopen the connection closed by the refusal.
  EXPECT_FALSE(rig.session.Link().IsOpen());
}

TEST(ReaderSessionReadBackTest, EveryReadRefusedReopensForEachAndCompletesNothing) {
  SessionRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {1, 2, 3, 4};

  const ReadBackOutcome outcome = rig.session.ReadBack();

  for (const ReadStore store :
       {ReadStore::KeyDown, ReadStore::KeyUp, ReadStore::Language, ReadStore::CardText}) {
    EXPECT_EQ(outcome.Read(store).result, SendResult::Refused);
    EXPECT_TRUE(outcome.Read(store).answers.empty());
  }
  EXPECT_FALSE(outcome.Read(ReadStore::CardDecode).result.has_value());
  // Four refusals give only three waits: the second, third and fourth reads each reopen after the
  // one before, but the skipped decode read does not reopen after the fourth.
  EXPECT_EQ(rig.waits, std::vector<double>(3, 1000));
  EXPECT_EQ(rig.sim.bus->CountCalls("GetFeature"), 0);
  EXPECT_FALSE(outcome.readerLost);
  EXPECT_EQ(outcome.stores, protocol::ReadBackStores());
}

TEST(ReaderSessionReadBackTest, StopsAtOnceWhenTheReaderIsGone) {
  SessionRig rig;
  rig.Connect();
  // Unplugged during the lower-layer read.
  rig.sim.bus->afterCall = [&rig](const hidhost::SimCall& call) {
    // The third answer still arrives. The fourth fails on the open connection and is Refused, then
    // the KeyUp read searches, finds nothing and reports ReaderLost, which leaves the later stores
    // without a result.
    if (call.name == "GetFeature" && rig.sim.bus->CountCalls("GetFeature") == 3) rig.Unplug();
  };

  const ReadBackOutcome outcome = rig.session.ReadBack();

  EXPECT_EQ(outcome.Read(ReadStore::KeyDown).result, SendResult::Refused);
  EXPECT_EQ(outcome.Read(ReadStore::KeyUp).result, SendResult::ReaderLost);
  EXPECT_FALSE(outcome.Read(ReadStore::Language).result.has_value());
  EXPECT_FALSE(outcome.Read(ReadStore::CardDecode).result.has_value());
  EXPECT_TRUE(outcome.readerLost);
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
}

TEST(ReaderSessionReadBackTest, NothingIsAttemptedBeforeAReaderWasFound) {
  SessionRig rig;
  rig.Unplug();
  rig.Connect();

  // After a connect step that found no reader, commands return notConnected without sending
  // anything.
  EXPECT_TRUE(rig.session.ReadBack().notConnected);
  EXPECT_TRUE(rig.session.Resend(protocol::ReadBackStores()).notConnected);
  EXPECT_TRUE(rig.session.ProgramKeys(0, "a", "b").notConnected);
  EXPECT_TRUE(rig.session.Display(protocol::DisplayCommand::Clear()).notConnected);
  EXPECT_EQ(rig.sim.bus->CountCalls("SetFeature"), 0);
}

TEST(ReaderSessionCloneTest, AReadBackResentToAFreshReaderClonesIt) {
  SessionRig source;
  testsupport::FillProgrammedData(source.Reader());
  source.Connect();
  SessionRig target;
  target.Connect();

  const std::optional<protocol::ReadBackStores> stores = source.session.ReadBack().CompleteStores();
  ASSERT_TRUE(stores.has_value());
  const ResendOutcome outcome = target.session.Resend(*stores);

  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_EQ(outcome.written, 53);
  // An answer has the same layout as the report that programs its data, so the source's read-back
  // is also the exact list of reports the target must receive.
  EXPECT_EQ(target.SentReports(), testsupport::DeviceReadBack(source.Reader()));
  EXPECT_TRUE(testsupport::SameProgrammedData(target.Reader(), source.Reader()));
  // Reading the clone back gives the same stores.
  EXPECT_EQ(target.session.ReadBack().CompleteStores(), stores);
}

TEST(ReaderSessionCloneTest, ARefusedReportSaysHowManyWereWritten) {
  SessionRig source;
  testsupport::FillProgrammedData(source.Reader());
  source.Connect();
  SessionRig target;
  target.Connect();
  target.sim.bus->Faults().refuseSetFeature = {30};

  const ResendOutcome outcome = target.session.Resend(*source.session.ReadBack().CompleteStores());

  EXPECT_EQ(outcome.result, SendResult::Refused);
  // The written count covers accepted reports only: 30 went out and the last was refused, which
  // leaves 29. Resend stops there without reopening, so the target holds only part of the data.
  EXPECT_EQ(outcome.written, 29);
  EXPECT_EQ(target.SentReports().size(), 30u);
  EXPECT_FALSE(target.session.Link().IsOpen());
}

TEST(ReaderSessionCloneTest, AResendSaysOnlyWhatItsOwnRunMet) {
  SessionRig source;
  testsupport::FillProgrammedData(source.Reader());
  source.Connect();
  const std::optional<protocol::ReadBackStores> stores = source.session.ReadBack().CompleteStores();
  ASSERT_TRUE(stores.has_value());
  SessionRig target;
  target.Connect();
  // A read-back that loses the reader, then the reader is back.
  target.Unplug();
  ASSERT_TRUE(target.session.ReadBack().readerLost);
  target.sim.bus->SetPresent(target.sim.place, true);
  ASSERT_EQ(target.session.Connect().result, ConnectResult::Found);

  const ResendOutcome outcome = target.session.Resend(*stores);

  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_FALSE(outcome.readerLost);
  EXPECT_FALSE(outcome.notConnected);
  EXPECT_FALSE(outcome.readerBusy);
  EXPECT_EQ(outcome.featureReportLength, 131);
}

TEST(ReaderSessionDisplayTest, AFrameAfterAReadBackCarriesTheLastAnswerInItsUnsetOffsets) {
  SessionRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  rig.Connect();
  const Bytes decodeAnswer = rig.session.ReadBack().Read(ReadStore::CardDecode).answers.at(0);
  rig.sim.bus->ClearLog();

  EXPECT_TRUE(rig.session.Display(protocol::DisplayCommand::Clear()).AllAccepted());

  // Requests and answers share the session's command buffer, and Clear sets only offsets 1 and 2.
  // The remaining bytes of the decode answer therefore go out with the request.
  Bytes expected = decodeAnswer;
  expected[1] = 0xB0;
  expected[2] = 0x00;
  ASSERT_EQ(rig.SentReports().size(), 1u);
  EXPECT_EQ(rig.SentReports()[0], expected);
  EXPECT_EQ(expected[3], 1);  // the first decode byte is still there
}

}  // namespace
}  // namespace session
