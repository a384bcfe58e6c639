#include "kernelrig/uhid_endpoint.h"

#include "readersim/reader_descriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace kernelrig {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kDisplay = 0xB0;

// The report number travels twice, in rnum and as the first data byte, and the two are set
// independently here, so a caller has to keep them in step. The bytes must fit the event's fixed
// data array, as the copy does not check.
uhid_event SetRequest(std::uint32_t id, const Bytes& bytes, std::uint8_t rnum = 0,
                      std::uint8_t rtype = UHID_FEATURE_REPORT) {
  uhid_event event{};
  event.type = UHID_SET_REPORT;
  event.u.set_report.id = id;
  event.u.set_report.rnum = rnum;
  event.u.set_report.rtype = rtype;
  event.u.set_report.size = static_cast<std::uint16_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), event.u.set_report.data);
  return event;
}

// Carries no report bytes: what comes back depends on the set requests handled before it.
uhid_event GetRequest(std::uint32_t id, std::uint8_t rnum = 0) {
  uhid_event event{};
  event.type = UHID_GET_REPORT;
  event.u.get_report.id = id;
  event.u.get_report.rnum = rnum;
  event.u.get_report.rtype = UHID_FEATURE_REPORT;
  return event;
}

// A 131-byte command report as the kernel hands it over: report-ID byte 0 first.
Bytes Command(std::initializer_list<std::uint8_t> head) {
  // Zero padding gives each command the full length, so a test spells out only the leading bytes;
  // head may hold at most 131.
  Bytes report(131, 0x00);
  std::copy(head.begin(), head.end(), report.begin());
  return report;
}

// Only for a step that holds a reply to a get request: the optional is not checked, and another
// reply type would be read through the wrong union member.
Bytes Answer(const EndpointStep& step) {
  const auto& reply = step.reply->u.get_report_reply;
  return Bytes(reply.data, reply.data + reply.size);
}

class UhidEndpointTest : public testing::Test {
 protected:
  // Must be declared before endpoint_, which is built on it; tests look here for the effect of a
  // request.
  readersim::EmulatedReader reader_;
  UhidEndpoint endpoint_{reader_};
  Behaviour answering_{};
};

TEST_F(UhidEndpointTest, SetReportReachesTheReaderAndIsAnsweredUnderItsId) {
  // After the report-ID byte come the display group, command 1 (cursor to), row 1 and column 3.
  const EndpointStep step =
      endpoint_.Handle(SetRequest(41, Command({0, kDisplay, 1, 1, 3})), answering_);
  ASSERT_TRUE(step.reply.has_value());
  EXPECT_EQ(step.reply->type, UHID_SET_REPORT_REPLY);
  EXPECT_EQ(step.reply->u.set_report_reply.id, 41u);
  EXPECT_EQ(step.reply->u.set_report_reply.err, 0);
  EXPECT_TRUE(step.stored);
  EXPECT_EQ(reader_.Display().CursorRow(), 1);
  EXPECT_EQ(reader_.Display().CursorColumn(), 3);
}

TEST_F(UhidEndpointTest, SetReportsTheReaderCannotTakeAreAnsweredWithAnError) {
  struct Case {
    const char* name;
    uhid_event request;
  };
  // Command pads to 131 bytes with the group at index 0; dropping the last byte leaves 130, the
  // report as it looks without its ID byte.
  Bytes withoutReportId = Command({kDisplay, 1, 1, 3});
  withoutReportId.pop_back();
  const Case cases[] = {
      {"report number 1", SetRequest(1, Command({1, kDisplay, 1, 1, 3}), 1)},
      {"report-ID byte missing", SetRequest(2, withoutReportId)},
      {"output report", SetRequest(3, Command({0, kDisplay, 1, 1, 3}), 0, UHID_OUTPUT_REPORT)},
      {"unknown group", SetRequest(4, Command({0, 0x01}))},
      {"empty", SetRequest(5, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EndpointStep step = endpoint_.Handle(c.request, answering_);
    ASSERT_TRUE(step.reply.has_value());
    EXPECT_EQ(step.reply->u.set_report_reply.id, c.request.u.set_report.id);
    EXPECT_NE(step.reply->u.set_report_reply.err, 0);
    EXPECT_FALSE(step.stored);
  }
  // Three of the refused requests asked for column 3, so a column still at 0 shows that none of
  // them moved the cursor.
  EXPECT_EQ(reader_.Display().CursorColumn(), 0);
}

TEST_F(UhidEndpointTest, GetReportAnswersTheWholeReportWithItsReportIdByte) {
  endpoint_.Handle(SetRequest(1, Command({0, kDisplay, 1, 1, 7})), answering_);
  // Command 3 reads the cursor and leaves the answer queued for the get request below.
  endpoint_.Handle(SetRequest(2, Command({0, kDisplay, 3})), answering_);
  const EndpointStep step = endpoint_.Handle(GetRequest(9), answering_);
  ASSERT_TRUE(step.reply.has_value());
  EXPECT_EQ(step.reply->type, UHID_GET_REPORT_REPLY);
  EXPECT_EQ(step.reply->u.get_report_reply.id, 9u);
  EXPECT_EQ(step.reply->u.get_report_reply.err, 0);
  // The answer repeats group and command, then gives row 1 and column 7. Comparing with a padded
  // Command checks the length of 131 as well.
  EXPECT_EQ(Answer(step), Command({0, kDisplay, 3, 1, 7}));
}

TEST_F(UhidEndpointTest, GetReportWithNothingQueuedIsAnError) {
  const EndpointStep step = endpoint_.Handle(GetRequest(3), answering_);
  ASSERT_TRUE(step.reply.has_value());
  EXPECT_EQ(step.reply->u.get_report_reply.err, EIO);
  EXPECT_EQ(step.reply->u.get_report_reply.size, 0);
}

TEST_F(UhidEndpointTest, MisbehavioursShapeTheAnswers) {
  const Behaviour error{.kind = Misbehaviour::Error};
  const EndpointStep refusedSet =
      endpoint_.Handle(SetRequest(1, Command({0, kDisplay, 1, 1, 3})), error);
  ASSERT_TRUE(refusedSet.reply.has_value());
  EXPECT_NE(refusedSet.reply->u.set_report_reply.err, 0);
  // The refused command asked for column 3, so the error behaviour keeps a request from taking
  // effect and does not merely change the reply.
  EXPECT_EQ(reader_.Display().CursorColumn(), 0);

  const Behaviour silent{.kind = Misbehaviour::Silent};
  const EndpointStep answeredSet =
      endpoint_.Handle(SetRequest(2, Command({0, kDisplay, 1, 1, 3})), silent);
  ASSERT_TRUE(answeredSet.reply.has_value());
  EXPECT_EQ(answeredSet.reply->u.set_report_reply.err, 0);
  // Queued under the answering behaviour so that silence is the only reason for the missing reply:
  // with nothing queued, a get request is answered with EIO.
  endpoint_.Handle(SetRequest(3, Command({0, kDisplay, 3})), answering_);
  EXPECT_FALSE(endpoint_.Handle(GetRequest(4), silent).reply.has_value());

  // Queues an answer again, so the short get does not depend on whether the silent one used up the
  // last.
  endpoint_.Handle(SetRequest(5, Command({0, kDisplay, 3})), answering_);
  const EndpointStep shortAnswer =
      endpoint_.Handle(GetRequest(6), Behaviour{.kind = Misbehaviour::Short, .shortLength = 5});
  ASSERT_TRUE(shortAnswer.reply.has_value());
  EXPECT_EQ(shortAnswer.reply->u.get_report_reply.err, 0);
  // The first 5 of 131 bytes, ID byte included; row 1 and column 3 come from the set request
  // answered under the silent behaviour.
  EXPECT_EQ(Answer(shortAnswer), (Bytes{0, kDisplay, 3, 1, 3}));
}

TEST_F(UhidEndpointTest, UnplugComesAtTheCountedRequestAndNotBefore) {
  // Request 1 counts one, the open event nothing, request 2 two and request 3 three, which is
  // where the device leaves.
  const Behaviour unplugAtThird{.kind = Misbehaviour::Unplug, .unplugAt = 3};
  EXPECT_FALSE(endpoint_.Handle(SetRequest(1, Command({0, kDisplay, 0})), unplugAtThird).unplug);
  // Events that are not requests are not counted.
  uhid_event open{};
  open.type = UHID_OPEN;
  EXPECT_FALSE(endpoint_.Handle(open, unplugAtThird).unplug);
  EXPECT_FALSE(endpoint_.Handle(SetRequest(2, Command({0, kDisplay, 0})), unplugAtThird).unplug);
  const EndpointStep third =
      endpoint_.Handle(SetRequest(3, Command({0, kDisplay, 0})), unplugAtThird);
  EXPECT_TRUE(third.unplug);
  // The request that triggers the unplug gets no reply.
  EXPECT_FALSE(third.reply.has_value());

  // Answering in between starts the count again.
  UhidEndpoint fresh(reader_);
  // This counts one, and request 5, handled under answering, clears it. Requests 6, 7 and 8 then
  // count one, two and three. Had the count survived, the unplug would have come by request 7.
  fresh.Handle(SetRequest(4, Command({0, kDisplay, 0})), unplugAtThird);
  fresh.Handle(SetRequest(5, Command({0, kDisplay, 0})), answering_);
  EXPECT_FALSE(fresh.Handle(SetRequest(6, Command({0, kDisplay, 0})), unplugAtThird).unplug);
  EXPECT_FALSE(fresh.Handle(SetRequest(7, Command({0, kDisplay, 0})), unplugAtThird).unplug);
  EXPECT_TRUE(fresh.Handle(SetRequest(8, Command({0, kDisplay, 0})), unplugAtThird).unplug);
}

TEST_F(UhidEndpointTest, KeyboardFeedIsDeliveredWhenItsLastReportArrives) {
  // The 10 at index 7 is the length of the feed. Each following report carries 8 bytes after its
  // ID byte, so 10 bytes take two reports: 8 in the first, 2 in the second.
  const Bytes header = {0, 0x40, 0x06, 0, 0, 0, 0, 10, 0};
  const Bytes first = {0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  const Bytes second = {0, 'i', 'j', 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(endpoint_.Handle(SetRequest(1, header), answering_).completedFeed.has_value());
  EXPECT_FALSE(endpoint_.Handle(SetRequest(2, first), answering_).completedFeed.has_value());
  const EndpointStep last = endpoint_.Handle(SetRequest(3, second), answering_);
  ASSERT_TRUE(last.completedFeed.has_value());
  // The six zeros that fill up the second report are not part of the feed.
  EXPECT_EQ(*last.completedFeed, (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}));
  EXPECT_EQ(last.reply->u.set_report_reply.err, 0);
}

// A language table chunk 0 (codes 0 to 63) or 1 (64 to 127) with these entries (code, modifier,
// usage).
Bytes TableChunk(std::uint8_t chunk, std::initializer_list<std::array<std::uint8_t, 3>> entries) {
  Bytes report = Command({0, 0x30, chunk});
  for (const auto& [code, modifier, usage] : entries) {
    const std::size_t at = 3 + 2 * code - 128 * chunk;
    report[at] = modifier;
    report[at + 1] = usage;
  }
  return report;
}

TEST(UhidRequestTest, TheDeviceDeclaresTheReadersDescriptorWithItsKeyboard) {
  const uhid_event create = MakeCreateRequest("reader", 0x1209, 0x0001);
  EXPECT_EQ(create.type, UHID_CREATE2);
  const auto descriptor = readersim::ReaderReportDescriptor();
  ASSERT_EQ(create.u.create2.rd_size, descriptor.size());
  EXPECT_TRUE(std::equal(descriptor.begin(), descriptor.end(), create.u.create2.rd_data));
  EXPECT_EQ(create.u.create2.vendor, 0x1209u);
  EXPECT_EQ(create.u.create2.product, 0x0001u);
}

TEST(UhidRequestTest, AnInputRequestCarriesTheReportAsGiven) {
  const Bytes report = {0x02, 0, 0x04, 0, 0, 0, 0, 0};
  const uhid_event input = MakeInputRequest(report);
  EXPECT_EQ(input.type, UHID_INPUT2);
  ASSERT_EQ(input.u.input2.size, 8);
  EXPECT_EQ(Bytes(input.u.input2.data, input.u.input2.data + 8), report);
}

TEST_F(UhidEndpointTest, TheBytesOfAFeedAreTypedAsBootReportsWithoutAReportIdByte) {
  endpoint_.Handle(SetRequest(1, TableChunk(1, {{'A', 1, 4}, {'b', 0, 5}})), answering_);
  const Bytes header = {0, 0x40, 0x06, 0, 0, 0, 0, 2, 0};
  const EndpointStep first = endpoint_.Handle(SetRequest(2, header), answering_);
  EXPECT_TRUE(first.typed.empty());
  const EndpointStep last =
      endpoint_.Handle(SetRequest(3, {0, 'A', 'b', 0, 0, 0, 0, 0, 0}), answering_);
  EXPECT_EQ(last.reply->u.set_report_reply.err, 0);
  const Bytes up(8, 0);
  EXPECT_EQ(last.typed, (std::vector<TypedReport>{
                            {0x02, 0, 4, 0, 0, 0, 0, 0}, up, {0x00, 0, 5, 0, 0, 0, 0, 0}, up}));
}

TEST_F(UhidEndpointTest, ASwipeTypesTheCardWithTheSettingsTheReaderHolds) {
  endpoint_.Handle(
      SetRequest(1, TableChunk(0, {{'1', 0, 30}, {';', 0, 51}, {'=', 0, 46}, {'?', 1, 56}})),
      answering_);
  // Track 2 alone, sentinels ; and ?.
  endpoint_.Handle(SetRequest(3, Command({0, 0x50, 0, 0, 2, 0, 0, 0, ';', '?', 0, 0, 0})),
                   answering_);
  readersim::SwipedCard card;
  card.tracks[1] = "1=1";
  const std::vector<TypedReport> typed = endpoint_.Swipe(card);
  const Bytes up(8, 0);
  EXPECT_EQ(typed, (std::vector<TypedReport>{{0, 0, 51, 0, 0, 0, 0, 0},
                                             up,
                                             {0, 0, 30, 0, 0, 0, 0, 0},
                                             up,
                                             {0, 0, 46, 0, 0, 0, 0, 0},
                                             up,
                                             {0, 0, 30, 0, 0, 0, 0, 0},
                                             up,
                                             {0x02, 0, 56, 0, 0, 0, 0, 0},
                                             up}));
  EXPECT_TRUE(endpoint_.Swipe(readersim::SwipedCard{}).empty());
}

}  // namespace
}  // namespace kernelrig
