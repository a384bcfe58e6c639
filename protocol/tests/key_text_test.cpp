#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "protocol/key_text.h"
#include "testsupport/reader_rig.h"

namespace protocol {
namespace {

using readersim::KeyLayer;
using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::ReaderRig;

struct KeyCase {
  const char* name;
  protocol::KeyLayer layer;
  std::uint8_t key;
  std::string text;
  Bytes expected;
  std::string stored;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyTextTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTextTest, SendsOneFrameThatTheReaderStores) {
  const KeyCase& c = GetParam();
  ReaderRig rig;
  rig.Connect();
  // Leftovers of an earlier answer must not reach the frame.
  std::fill(rig.commandBuffer.begin(), rig.commandBuffer.end(), 0xEE);

  EXPECT_EQ(SendKeyText(rig.context, c.layer, c.key, c.text), SendResult::Sent);
  ASSERT_EQ(rig.SentReports().size(), 1u);
  EXPECT_EQ(rig.SentReports()[0], c.expected);
  const KeyLayer stored = c.layer == protocol::KeyLayer::Upper ? KeyLayer::Upper : KeyLayer::Lower;
  EXPECT_EQ(rig.Reader().KeyText(stored, c.key), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyTextTest,
    ::testing::Values(
        KeyCase{"UpperKey5", protocol::KeyLayer::Upper, 5, "ab",
                Frame131({0x00, 0x20, 0x05, 0x02, 0x61, 0x62}), "ab"},
        KeyCase{"LowerKey127", protocol::KeyLayer::Lower, 127, "x",
                Frame131({0x00, 0x10, 0x7F, 0x01, 0x78}), "x"},
        KeyCase{"EmptyText", protocol::KeyLayer::Lower, 0, "", Frame131({0x00, 0x10, 0x00, 0x00}),
                ""},
        // A token travels as its characters; a line break as the CR LF the box stores.
        KeyCase{"TokenAndLineBreak", protocol::KeyLayer::Upper, 9, "<F1>\r\nz",
                Frame131({0x00, 0x20, 0x09, 0x07, '<', 'F', '1', '>', 0x0D, 0x0A, 'z'}),
                "<F1>\r\nz"},
        KeyCase{"CutAt127", protocol::KeyLayer::Lower, 64, std::string(127, 'k') + "LOST",
                Frame131({0x00, 0x10, 0x40, 0x7F}, std::string(127, 'k')), std::string(127, 'k')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTextRefusalTest, ARefusedFrameClosesTheConnectionAndTheNextOneReopens) {
  ReaderRig rig;
  rig.Connect();
  rig.sim.bus->Faults().refuseSetFeature = {1};

  EXPECT_EQ(SendKeyText(rig.context, protocol::KeyLayer::Upper, 3, "up"), SendResult::Refused);
  EXPECT_FALSE(rig.link.IsOpen());
  EXPECT_EQ(SendKeyText(rig.context, protocol::KeyLayer::Lower, 3, "down"), SendResult::Sent);

  EXPECT_EQ(rig.waits, std::vector<double>{1000});
  EXPECT_EQ(rig.Reader().KeyText(KeyLayer::Upper, 3), "");
  EXPECT_EQ(rig.Reader().KeyText(KeyLayer::Lower, 3), "down");
}

}  // namespace
}  // namespace protocol
