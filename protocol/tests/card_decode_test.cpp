/*
 * Checks the card decode command from the settings structure down to the bytes the emulated reader
 * keeps. Each case pairs settings with the full expected frame; the test sends the settings over a
 * buffer full of junk, compares the recorded report, then compares the reader's stored parameters
 * with the same expected bytes.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <string>

#include "protocol/card_settings.h"
#include "testsupport/reader_rig.h"

namespace protocol {
namespace {

using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::ReaderRig;

struct DecodeCase {
  const char* name;
  DecodeSettings settings;
  Bytes expected;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

// Every track enabled, the ISO sentinels, the first output order.
const DecodeSettings kStandard{2, 2, 2, "%", "?", ";", "?", "+", "?", 0};

// Works on a copy, so a case states only its difference from kStandard. The parameter is a plain
// function pointer, which means the lambdas passed in cannot capture anything.
DecodeSettings Changed(void (*change)(DecodeSettings&)) {
  DecodeSettings settings = kStandard;
  change(settings);
  return settings;
}

class CardDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CardDecodeTest, SendsTheTenParameterBytes) {
  const DecodeCase& c = GetParam();
  ReaderRig rig;
  rig.Connect();
  // A byte that the command neither sets nor clears would show up as 0xEE in the comparison with
  // the expected frame.
  std::fill(rig.commandBuffer.begin(), rig.commandBuffer.end(), 0xEE);

  EXPECT_EQ(SendCardDecode(rig.context, c.settings), SendResult::Sent);
  // Stops the test here when nothing was sent, before element 0 is read.
  ASSERT_EQ(rig.SentReports().size(), 1u);
  EXPECT_EQ(rig.SentReports()[0], c.expected);
  std::array<std::uint8_t, 10> stored{};
  // Bytes 3 to 12 are the three track modes, the six sentinels and the output order, the order in
  // which DecodeSettings lists them.
  std::copy_n(c.expected.begin() + 3, 10, stored.begin());
  EXPECT_EQ(rig.Reader().DecodeSettings(), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardDecodeTest,
    ::testing::Values(DecodeCase{"Standard", kStandard,
                                 Frame131({0x00, 0x50, 0x00, 2, 2, 2, 37, 63, 59, 63, 43, 63, 0})},
                      DecodeCase{"SentinelsTrackByTrack",
                                 DecodeSettings{0, 1, 2, "a", "b", "c", "d", "e", "f", 5},
                                 Frame131({0x00, 0x50, 0x00, 0, 1, 2, 0x61, 0x62, 0x63, 0x64, 0x65,
                                           0x66, 5})},
                      DecodeCase{"TwoCharacterSentinelSendsItsFirst",
                                 Changed([](DecodeSettings& s) { s.tk2Es = "!?"; }),
                                 Frame131({0x00, 0x50, 0x00, 2, 2, 2, 37, 63, 59, 33, 43, 63, 0})},
                      DecodeCase{"NoSelectionSendsZero", Changed([](DecodeSettings& s) {
                                   // A value of -1 in each of the four selections is sent as 0,
                                   // while the sentinels at bytes 6 to 11 stay as in kStandard.
                                   s.tk1Mode = s.tk2Mode = s.tk3Mode = s.outputOrder = -1;
                                 }),
                                 Frame131({0x00, 0x50, 0x00, 0, 0, 0, 37, 63, 59, 63, 43, 63, 0})},
                      DecodeCase{"EmptySentinelSendsZero", Changed([](DecodeSettings& s) {
                                   // The two cleared strings are the first and the last sentinel,
                                   // so bytes 6 and 11 become 0 and the four between them keep
                                   // their places.
                                   s.tk1Ss.clear();
                                   s.tk3Es.clear();
                                 }),
                                 Frame131({0x00, 0x50, 0x00, 2, 2, 2, 0, 63, 59, 63, 43, 0, 0})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace protocol
