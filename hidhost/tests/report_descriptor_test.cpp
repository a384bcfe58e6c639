#include "hidhost/report_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace hidhost {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The descriptors are laid out item by item, as a descriptor tool prints them.
// clang-format off

// Vendor-defined reader: no report IDs, one 130-byte feature report.
const Bytes kReader = {
    0x06, 0x00, 0xFF,        // Usage Page (vendor 0xFF00)
    0x09, 0x01,              // Usage (1)
    0xA1, 0x01,              // Collection (Application)
    0x15, 0x00,              //   Logical Minimum (0)
    0x26, 0xFF, 0x00,        //   Logical Maximum (255)
    0x75, 0x08,              //   Report Size (8)
    0x96, 0x82, 0x00,        //   Report Count (130)
    0x09, 0x02,              //   Usage (2)
    0xB1, 0x02,              //   Feature (Data, Variable, Absolute)
    0xC0,                    // End Collection
};

// Boot keyboard: modifier byte, reserved byte, six key codes in; five LED
// bits and three padding bits out.
const Bytes kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop, Keyboard, Application
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00,  //   modifiers
    0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,  //   Input 8 x 1 bit
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              //   Input 1 x 8 bits (constant)
    0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01,  //   LEDs
    0x29, 0x05, 0x91, 0x02,                          //   Output 5 x 1 bit
    0x95, 0x01, 0x75, 0x03, 0x91, 0x01,              //   Output 1 x 3 bits (padding)
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65,  //   key array
    0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00,  //   Input 6 x 8 bits
    0xC0,
};

// Two top-level collections with report IDs: a mouse (input report 1) and
// a vendor collection with feature reports 3 (2 bytes) and 4 (8 bytes) and
// input report 5 (4 bytes).
const Bytes kCompositeWithIds = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop, Mouse, Application
    0x85, 0x01,                          //   Report ID 1
    0x09, 0x01, 0xA1, 0x00,              //   Pointer, Physical
    0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01,
    0x95, 0x03, 0x75, 0x01, 0x81, 0x02,  //     3 buttons
    0x95, 0x01, 0x75, 0x05, 0x81, 0x03,  //     5 bits padding
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F,
    0x75, 0x08, 0x95, 0x02, 0x81, 0x06,  //     X, Y
    0xC0,                                //   End Collection
    0xC0,                                // End Collection
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
    0x85, 0x03, 0x75, 0x08, 0x95, 0x02, 0x09, 0x01, 0xB1, 0x02,
    0x85, 0x04, 0x95, 0x08, 0x09, 0x02, 0xB1, 0x02,
    0x85, 0x05, 0x95, 0x04, 0x09, 0x03, 0x81, 0x02,
    0xC0,
};

// Several Feature items in one report: 3 + 5 + 16 + 1 bits = 25 bits.
const Bytes kSeveralFeatureItems = {
    0x06, 0xA0, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x85, 0x07,
    0x75, 0x01, 0x95, 0x03, 0x09, 0x11, 0xB1, 0x02,
    0x75, 0x05, 0x95, 0x01, 0xB1, 0x03,
    0x75, 0x10, 0x95, 0x01, 0x09, 0x12, 0xB1, 0x02,
    0x75, 0x01, 0x95, 0x01, 0x09, 0x13, 0xB1, 0x02,
    0xC0,
};

// Long items (one with data, one empty) are stepped over.
const Bytes kLongItems = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
    0xFE, 0x04, 0x10, 0xAA, 0xBB, 0xCC, 0xDD,
    0x75, 0x08, 0x95, 0x04, 0xB1, 0x02,
    0xFE, 0x00, 0x11,
    0xC0,
};

// Push saves report ID 1 with count 2; after Pop the second Feature item
// belongs to report 1 again (2 + 2 bytes), not to report 2 (16 bytes).
const Bytes kPushPop = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
    0x85, 0x01, 0x75, 0x08, 0x95, 0x02, 0xB1, 0x02,
    0xA4,                                // Push
    0x85, 0x02, 0x95, 0x10, 0xB1, 0x02,  //   report 2: 16 bytes
    0xB4,                                // Pop
    0xB1, 0x02,                          // report 1 again
    0xC0,
};

// A 4-byte Usage carries its own page (0x000D, usage 1); 9 input bits round
// up to 2 bytes.
const Bytes kExtendedUsage = {
    0x05, 0x01, 0x0B, 0x01, 0x00, 0x0D, 0x00, 0xA1, 0x01,
    0x75, 0x09, 0x95, 0x01, 0x81, 0x02,
    0xC0,
};

// The Usage Page in force at the Collection item applies to a short Usage
// that came before it.
const Bytes kUsagePageAfterUsage = {
    0x09, 0x05, 0x05, 0x0C, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x91, 0x02, 0xC0,
};

// The longest report accepted: 65534 bytes, length 65535 with the ID byte.
const Bytes kLongestReport = {
    0x05, 0x01, 0x09, 0x00, 0xA1, 0x01, 0x75, 0x08, 0x96, 0xFE, 0xFF, 0xB1, 0x02, 0xC0,
};

// clang-format on

struct ValidCase {
  const char* name;
  const Bytes* bytes;
  std::uint16_t usage_page;
  std::uint16_t usage;
  std::uint16_t input_length;
  std::uint16_t output_length;
  std::uint16_t feature_length;
  bool single_top_level;
};

void PrintTo(const ValidCase& c, std::ostream* out) {
  *out << c.name;
}

const ValidCase kValidCases[] = {
    {"Reader", &kReader, 0xFF00, 0x01, 0, 0, 131, true},
    {"BootKeyboard", &kBootKeyboard, 0x01, 0x06, 9, 2, 0, true},
    {"CompositeWithIds", &kCompositeWithIds, 0x01, 0x02, 5, 0, 9, false},
    {"SeveralFeatureItems", &kSeveralFeatureItems, 0xFFA0, 0x10, 0, 0, 5, true},
    {"LongItems", &kLongItems, 0xFF00, 0x01, 0, 0, 5, true},
    {"PushPop", &kPushPop, 0xFF00, 0x01, 0, 0, 17, true},
    {"ExtendedUsage", &kExtendedUsage, 0x0D, 0x01, 3, 0, 0, true},
    {"UsagePageAfterUsage", &kUsagePageAfterUsage, 0x0C, 0x05, 0, 2, 0, true},
    {"LongestReport", &kLongestReport, 0x01, 0x00, 0, 0, 0xFFFF, true},
};

class ValidDescriptorTest : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidDescriptorTest, GivesUsageAndReportLengths) {
  const ValidCase& c = GetParam();
  const DescriptorParse parse = ParseReportDescriptor(*c.bytes);
  const auto* layout = std::get_if<ReportLayout>(&parse);
  ASSERT_NE(layout, nullptr) << std::get<DescriptorError>(parse).message;
  EXPECT_EQ(layout->usage_page, c.usage_page);
  EXPECT_EQ(layout->usage, c.usage);
  EXPECT_EQ(ReportByteLength(layout->input_bits), c.input_length);
  EXPECT_EQ(ReportByteLength(layout->output_bits), c.output_length);
  EXPECT_EQ(ReportByteLength(layout->feature_bits), c.feature_length);
}

INSTANTIATE_TEST_SUITE_P(RealShapes, ValidDescriptorTest, testing::ValuesIn(kValidCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A descriptor with one top-level collection cut anywhere is incomplete (a
// cut between two top-level collections would be a complete descriptor).
// Each cut copy is exactly as long as the cut, so a read past its end shows
// under the address sanitizer.
TEST(ReportDescriptorTest, EveryTruncationFailsWithinTheBytes) {
  for (const ValidCase& c : kValidCases) {
    if (!c.single_top_level) continue;
    SCOPED_TRACE(c.name);
    for (std::size_t length = 0; length < c.bytes->size(); ++length) {
      const Bytes cut(c.bytes->begin(), c.bytes->begin() + static_cast<std::ptrdiff_t>(length));
      const DescriptorParse parse = ParseReportDescriptor(cut);
      const auto* error = std::get_if<DescriptorError>(&parse);
      ASSERT_NE(error, nullptr) << "cut after " << length << " bytes parsed";
      EXPECT_LE(error->offset, length);
    }
  }
}

TEST(ReportDescriptorTest, ReportIdsKeepTheirReportsApart) {
  const DescriptorParse parse = ParseReportDescriptor(kCompositeWithIds);
  const auto& layout = std::get<ReportLayout>(parse);
  EXPECT_EQ(layout.input_bits, (ReportBits{{1, 24}, {5, 32}}));
  EXPECT_EQ(layout.feature_bits, (ReportBits{{3, 16}, {4, 64}}));
  EXPECT_TRUE(layout.output_bits.empty());
}

struct MalformedCase {
  const char* name;
  Bytes bytes;
  std::size_t offset;
  const char* message_part;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << c.name;
}

const MalformedCase kMalformedCases[] = {
    {"Empty", {}, 0, "is empty"},
    {"ShortItemCutOff",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x75},
     6,
     "item 0x75 needs 1 byte of data, the descriptor has 0 bytes left"},
    {"TwoByteItemCutOff",
     {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x96, 0x82},
     7,
     "needs 2 bytes of data, the descriptor has 1 byte left"},
    {"FourByteItemCutOff",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x27, 0xFF, 0xFF, 0x00},
     6,
     "needs 4 bytes of data, the descriptor has 3 bytes left"},
    {"LongItemHeaderCutOff",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xFE, 0x05},
     6,
     "long item header needs 3 bytes, the descriptor has 2 bytes left"},
    {"LongItemDataCutOff",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xFE, 0x05, 0x10, 0x01, 0x02},
     6,
     "long item needs 5 bytes of data, the descriptor has 2 bytes left"},
    {"PopWithoutPush",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xB4, 0xC0},
     6,
     "Pop without a matching Push"},
    {"EndCollectionWithoutCollection", {0x05, 0x01, 0xC0}, 2, "End Collection closes no open"},
    {"CollectionLeftOpen",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xA1, 0x02, 0xC0},
     9,
     "1 collection is still open"},
    {"NoCollection", {0x05, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, 8, "no collection"},
    {"ReportIdZero",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x00, 0xC0},
     6,
     "Report ID 0 is invalid"},
    {"ReportIdAbove255",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x86, 0x00, 0x01, 0xC0},
     6,
     "Report ID 256 is invalid"},
    {"OneItemTooLong",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x75, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0xB1, 0x02,
      0xC0},
     13,
     "feature report 0 grows beyond 65534 bytes"},
    {"ItemsAddUpTooLong",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x09, 0x75, 0x08, 0x96, 0x40, 0x9C, 0x81, 0x02,
      0x81, 0x02, 0xC0},
     15,
     "input report 9 grows beyond 65534 bytes"},
    {"UsagePageAbove16Bits",
     {0x07, 0x00, 0x00, 0x01, 0x00, 0x09, 0x01, 0xA1, 0x01, 0xC0},
     0,
     "Usage Page 0x10000 exceeds 16 bits"},
    {"ReservedGlobalTag",
     {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC5, 0x00, 0xC0},
     6,
     "reserved global item tag 0xC"},
};

class MalformedDescriptorTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDescriptorTest, FailsNamingTheByteAtFault) {
  const MalformedCase& c = GetParam();
  const DescriptorParse parse = ParseReportDescriptor(c.bytes);
  const auto* error = std::get_if<DescriptorError>(&parse);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->offset, c.offset);
  EXPECT_NE(error->message.find(c.message_part), std::string::npos) << error->message;
  EXPECT_NE(error->message.find("byte " + std::to_string(c.offset)), std::string::npos)
      << error->message;
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedDescriptorTest, testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random bytes either parse or fail at a byte inside the buffer; each buffer
// is allocated at its exact length so the sanitizer sees any over-read.
TEST(ReportDescriptorTest, RandomBytesNeverLeaveTheBuffer) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> lengthOf(0, 64);
  std::uniform_int_distribution<int> byteOf(0, 255);
  for (int round = 0; round < 5000; ++round) {
    Bytes bytes(static_cast<std::size_t>(lengthOf(random)));
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(byteOf(random));
    const DescriptorParse parse = ParseReportDescriptor(bytes);
    if (const auto* error = std::get_if<DescriptorError>(&parse)) {
      ASSERT_LE(error->offset, bytes.size());
      ASSERT_FALSE(error->message.empty());
    }
  }
}

struct LengthCase {
  ReportBits bits;
  std::uint16_t length;
};

TEST(ReportDescriptorTest, ByteLengthRoundsUpAndCountsTheIdByte) {
  const LengthCase cases[] = {
      {{}, 0},
      {{{0, 0}}, 1},
      {{{0, 8}}, 2},
      {{{0, 9}}, 3},
      {{{1, 16}, {2, 64}, {3, 1}}, 9},
      {{{0, 0xFFFFFFFF}}, 0xFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportByteLength(c.bits), c.length);
}

}  // namespace
}  // namespace hidhost
