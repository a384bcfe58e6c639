// The emulated reader's keyboard on the simulated bus: what it declares, and the input reports a
// swipe and a keyboard feed deliver, byte for byte.

#include <gtest/gtest.h>

#include <variant>

#include "hidhost/report_descriptor.h"
#include "readersim/reader_descriptor.h"
#include "readersim/simulated_bus.h"
#include "readersim/tests/report_bytes.h"

namespace readersim {
namespace {

using testing::Bytes;
using testing::Report;

// An input report as the bus delivers it: report ID 0, modifier bits, reserved, one key.
Bytes Key(std::uint8_t modifiers, std::uint8_t usage) {
  return {0x00, modifiers, 0x00, usage, 0x00, 0x00, 0x00, 0x00, 0x00};
}

const Bytes kKeysUp(9, 0x00);

class ReaderKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = bus().OpenPath(kSimulatedReaderPath, hidhost::Access::ReadWrite);
    ASSERT_NE(handle_, hidhost::kInvalidHandle);
  }
  void TearDown() override { bus().CloseDevice(handle_); }

  hidhost::SimHidBus& bus() { return *sim_.bus; }

  // Sends the reader a language table with these entries (code, modifier, usage).
  void SendTable(std::initializer_list<std::array<std::uint8_t, 3>> entries) {
    std::array<std::uint8_t, 512> table{};
    for (const auto& [code, modifier, usage] : entries) {
      table[2 * code] = modifier;
      table[2 * code + 1] = usage;
    }
    for (std::uint8_t chunk = 0; chunk < 4; ++chunk) {
      Bytes report = Report({0x00, 0x30, chunk});
      std::copy_n(table.begin() + 128 * chunk, 128, report.begin() + 3);
      ASSERT_TRUE(bus().SetFeature(handle_, report));
    }
  }
  void SendText(std::uint8_t index, std::string_view text) {
    ASSERT_TRUE(bus().SetFeature(
        handle_, Report({0x00, 0x40, index, static_cast<std::uint8_t>(text.size())}, text)));
  }
  // Track modes 1 to 3, sentinels %? ;? +?, order TK1-TK2-TK3.
  void SendDecode(std::uint8_t mode1, std::uint8_t mode2, std::uint8_t mode3) {
    ASSERT_TRUE(bus().SetFeature(
        handle_, Report({0x00, 0x50, 0x00, mode1, mode2, mode3, '%', '?', ';', '?', '+', '?', 0})));
  }

  SimulatedReaderBus sim_ = CreateSimulatedReaderBus();
  hidhost::DeviceHandle handle_ = hidhost::kInvalidHandle;
};

TEST_F(ReaderKeyboardTest, TheDescriptorDeclaresTheCommandsAndABootKeyboard) {
  const auto parsed = hidhost::ParseReportDescriptor(ReaderReportDescriptor());
  ASSERT_TRUE(std::holds_alternative<hidhost::ReportLayout>(parsed));
  const auto& layout = std::get<hidhost::ReportLayout>(parsed);
  // The commands' collection comes first: a system names the device after it.
  EXPECT_EQ(layout.usage_page, 0xFF00);
  EXPECT_EQ(layout.usage, 1);
  EXPECT_EQ(layout.feature_bits, (hidhost::ReportBits{{0, 130 * 8}}));
  // Modifier bits, the reserved byte, six usages; the five LEDs and their padding.
  EXPECT_EQ(layout.input_bits, (hidhost::ReportBits{{0, 8 * 8}}));
  EXPECT_EQ(layout.output_bits, (hidhost::ReportBits{{0, 8}}));
}

TEST_F(ReaderKeyboardTest, TheBusGivesTheCapabilitiesOfTheDescriptor) {
  const auto preparsed = bus().GetPreparsedData(handle_);
  hidhost::HidCaps caps;
  ASSERT_EQ(bus().GetCaps(preparsed, caps), hidhost::kHidpStatusSuccess);
  bus().FreePreparsedData(preparsed);
  EXPECT_EQ(caps.UsagePage, 0xFF00);
  EXPECT_EQ(caps.Usage, 1);
  EXPECT_EQ(caps.FeatureReportByteLength, 131);
  EXPECT_EQ(caps.InputReportByteLength, 9);
  EXPECT_EQ(caps.OutputReportByteLength, 2);
}

TEST_F(ReaderKeyboardTest, ASwipeTypesEveryKeyWithItsModifierAndAKeyUpAfterIt) {
  SendTable({{'a', 0, 4},
             {'A', 1, 4},
             {'@', 6, 20},
             {'^', 16, 53},
             {'`', 17, 46},
             {'\r', 0, 40},
             {'%', 1, 34},
             {'?', 1, 56},
             {'1', 0, 30}});
  SendText(0, "a@");    // package prefix
  SendText(1, "\r\n");  // package suffix
  SendText(8, "^`");    // after a good read
  SendText(2, "A");     // track 1 prefix
  SendDecode(2, 0, 0);
  SwipedCard card;
  card.tracks[0] = "1";
  bus().ClearLog();

  const auto swipe = SwipeSimulatedReader(bus(), kSimulatedReaderPath, card);
  ASSERT_TRUE(swipe.has_value());
  EXPECT_EQ(swipe->bytes, "a@A%1?^`\r\n");
  const std::vector<Bytes> expected = {
      Key(0x00, 4),  kKeysUp, Key(0x40, 20), kKeysUp,                          // a @
      Key(0x02, 4),  kKeysUp,                                                  // A
      Key(0x02, 34), kKeysUp, Key(0x00, 30), kKeysUp, Key(0x02, 56), kKeysUp,  // % 1 ?
      Key(0x00, 53), kKeysUp, Key(0x00, 44), kKeysUp,  // ^ as a dead key, then Space
      Key(0x02, 46), kKeysUp, Key(0x00, 44), kKeysUp,  // ` with Shift, then Space
      Key(0x00, 40), kKeysUp,                          // CR; LF has no key
  };
  EXPECT_EQ(swipe->reports, expected);
  EXPECT_EQ(bus().DeliveredInputReports(), expected);
  ASSERT_FALSE(bus().Log().empty());
  EXPECT_EQ(bus().Log().front().name, "InputReport");
  EXPECT_EQ(bus().Log().front().path, kSimulatedReaderPath);
}

TEST_F(ReaderKeyboardTest, AReaderWithoutATableTypesNothing) {
  SendDecode(2, 2, 2);
  bus().ClearLog();
  const auto swipe = SwipeSimulatedReader(bus(), kSimulatedReaderPath, TestCard());
  ASSERT_TRUE(swipe.has_value());
  EXPECT_FALSE(swipe->bytes.empty());
  EXPECT_TRUE(swipe->reports.empty());
  EXPECT_EQ(bus().CountCalls("InputReport"), 0);
}

TEST_F(ReaderKeyboardTest, TheBytesOfAKeyboardFeedAreTypedOnceItsLastReportArrives) {
  SendTable({{'x', 0, 27}, {'Y', 1, 28}});
  bus().ClearLog();
  ASSERT_TRUE(bus().SetFeature(handle_, Bytes{0x00, 0x40, 0x06, 0, 0, 0, 0, 10, 0x00}));
  ASSERT_TRUE(bus().SetFeature(handle_, Bytes{0x00, 'x', 'Y', 'x', 'x', 'x', 'x', 'x', 'x'}));
  EXPECT_EQ(bus().CountCalls("InputReport"), 0);
  ASSERT_TRUE(bus().SetFeature(handle_, Bytes{0x00, 'Y', 'Y', 0, 0, 0, 0, 0, 0}));

  std::vector<Bytes> expected;
  for (const char c : std::string("xYxxxxxxYY")) {
    expected.push_back(c == 'x' ? Key(0x00, 27) : Key(0x02, 28));
    expected.push_back(kKeysUp);
  }
  EXPECT_EQ(bus().DeliveredInputReports(), expected);
  // The keys follow the report that completed the feed.
  const auto& log = bus().Log();
  ASSERT_EQ(log.size(), 3 + expected.size());
  EXPECT_EQ(log[2].name, "SetFeature");
  EXPECT_EQ(log[3].name, "InputReport");
}

TEST_F(ReaderKeyboardTest, AnUnpluggedReaderDeliversNothing) {
  SendTable({{'1', 0, 30}});
  SendDecode(2, 0, 0);
  bus().SetPresent(sim_.place, false);
  EXPECT_FALSE(SwipeSimulatedReader(bus(), kSimulatedReaderPath, TestCard()).has_value());
  // The reader itself still types; the bus takes none of it.
  bus().ClearLog();
  sim_.reader->Type("1");
  ASSERT_EQ(bus().CountCalls("InputReport"), 2);
  EXPECT_FALSE(bus().Log().front().ok);
  EXPECT_TRUE(bus().DeliveredInputReports().empty());
}

TEST_F(ReaderKeyboardTest, ASwipeFindsNoReaderAtAPathWithoutOne) {
  EXPECT_FALSE(SwipeSimulatedReader(bus(), "sim:nothing", TestCard()).has_value());
}

}  // namespace
}  // namespace readersim
