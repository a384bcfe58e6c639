#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <string>
#include <string_view>

#include "protocol/card_settings.h"
#include "testsupport/reader_rig.h"

namespace protocol {
namespace {

using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::ReaderRig;

struct DecodeCase {
  const char* name;
  DecodeParameters parameters;
  Bytes expected;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

// The values of the decode frame in frame order: the three modes, the start and end sentinel of
// track 1, of track 2, of track 3, and the output order.
struct DecodeValues {
  std::array<int, 3> modes;
  std::array<std::string_view, 6> sentinels;
  int outputOrder;
};

DecodeParameters ParametersOf(const DecodeValues& values) {
  DecodeParameters parameters{};
  for (std::size_t track = 0; track < 3; ++track) {
    parameters[track] = DecodeSelectionByte(values.modes[track]);
  }
  for (std::size_t at = 0; at < 6; ++at) {
    parameters[3 + at] = DecodeCharacterByte(values.sentinels[at]);
  }
  parameters[9] = DecodeSelectionByte(values.outputOrder);
  return parameters;
}

// Every track enabled, the ISO sentinels, the first output order.
const DecodeValues kStandard{{2, 2, 2}, {"%", "?", ";", "?", "+", "?"}, 0};

DecodeParameters Changed(void (*change)(DecodeValues&)) {
  DecodeValues values = kStandard;
  change(values);
  return ParametersOf(values);
}

class CardDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CardDecodeTest, SendsTheTenParameterBytes) {
  const DecodeCase& c = GetParam();
  ReaderRig rig;
  rig.Connect();
  std::fill(rig.commandBuffer.begin(), rig.commandBuffer.end(), 0xEE);

  EXPECT_EQ(SendCardDecode(rig.context, c.parameters), SendResult::Sent);
  ASSERT_EQ(rig.SentReports().size(), 1u);
  EXPECT_EQ(rig.SentReports()[0], c.expected);
  std::array<std::uint8_t, 10> stored{};
  std::copy_n(c.expected.begin() + 3, 10, stored.begin());
  EXPECT_EQ(rig.Reader().DecodeSettings(), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardDecodeTest,
    ::testing::Values(DecodeCase{"Standard", ParametersOf(kStandard),
                                 Frame131({0x00, 0x50, 0x00, 2, 2, 2, 37, 63, 59, 63, 43, 63, 0})},
                      DecodeCase{"SentinelsTrackByTrack",
                                 ParametersOf({{0, 1, 2}, {"a", "b", "c", "d", "e", "f"}, 5}),
                                 Frame131({0x00, 0x50, 0x00, 0, 1, 2, 0x61, 0x62, 0x63, 0x64, 0x65,
                                           0x66, 5})},
                      DecodeCase{"TwoCharacterSentinelSendsItsFirst",
                                 Changed([](DecodeValues& v) { v.sentinels[3] = "!?"; }),
                                 Frame131({0x00, 0x50, 0x00, 2, 2, 2, 37, 63, 59, 33, 43, 63, 0})},
                      DecodeCase{"NoSelectionSendsZero", Changed([](DecodeValues& v) {
                                   v.modes = {-1, -1, -1};
                                   v.outputOrder = -1;
                                 }),
                                 Frame131({0x00, 0x50, 0x00, 0, 0, 0, 37, 63, 59, 63, 43, 63, 0})},
                      DecodeCase{"EmptySentinelSendsZero", Changed([](DecodeValues& v) {
                                   v.sentinels[0] = "";
                                   v.sentinels[5] = "";
                                 }),
                                 Frame131({0x00, 0x50, 0x00, 2, 2, 2, 0, 63, 59, 63, 43, 0, 0})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace protocol
