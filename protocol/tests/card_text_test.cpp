/*
 * Checks that a card text goes out as one frame with its index and length byte, and that the
 * emulated reader then holds the same text under that index. The cases cover empty, converted,
 * non-ASCII and overlong texts.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "keytext/key_token.h"
#include "protocol/card_settings.h"
#include "testsupport/reader_rig.h"

namespace protocol {
namespace {

using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::ReaderRig;

struct TextCase {
  const char* name;
  int index;
  std::string rawText;
  Bytes expected;
  // Kept apart from rawText because a text longer than a frame can carry is stored cut.
  std::string stored;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

class CardTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CardTextTest, SendsOneFrameThatTheReaderStores) {
  const TextCase& c = GetParam();
  ReaderRig rig;
  rig.Connect();
  // Leftovers of an earlier answer must not reach the frame.
  std::fill(rig.commandBuffer.begin(), rig.commandBuffer.end(), 0xEE);

  EXPECT_EQ(SendCardText(rig.context, c.index, c.rawText), SendResult::Sent);
  ASSERT_EQ(rig.SentReports().size(), 1u);
  // Covers the whole report, so junk behind a short text fails the case just as a wrong length
  // byte does.
  EXPECT_EQ(rig.SentReports()[0], c.expected);
  EXPECT_EQ(rig.Reader().CardText(c.index), c.stored);
}

// The count passed here has to agree with the length byte at the end of `head`; nothing derives
// one from the other.
Bytes WithText(std::initializer_list<std::uint8_t> head, std::size_t count, char fill) {
  return Frame131(head, std::string(count, fill));
}

// The token <CR> becomes the two bytes 13 and 10, hence the length 2. The last two cases sit on
// either side of the limit: 127 characters go whole, and of 128 the closing Z is dropped from both
// the frame and the stored text, with 0x7F as the length in both cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardTextTest,
    ::testing::Values(TextCase{"EmptyText", 0, "", Frame131({0x00, 0x40, 0x00, 0x00}), ""},
                      TextCase{"CrTokenSuffix", 1, keytext::ConvertEditBox("<CR>"),
                               Frame131({0x00, 0x40, 0x01, 0x02, 0x0D, 0x0A}), "\r\n"},
                      TextCase{"ErrorMessage", 12, "ERR",
                               Frame131({0x00, 0x40, 0x0C, 0x03, 0x45, 0x52, 0x52}), "ERR"},
                      TextCase{"CodePageBytes", 8, "\x80\xFF",
                               Frame131({0x00, 0x40, 0x08, 0x02, 0x80, 0xFF}), "\x80\xFF"},
                      TextCase{"FullText127", 2, std::string(127, 'x'),
                               WithText({0x00, 0x40, 0x02, 0x7F}, 127, 'x'), std::string(127, 'x')},
                      TextCase{"LongText128", 3, std::string(127, 'y') + "Z",
                               WithText({0x00, 0x40, 0x03, 0x7F}, 127, 'y'),
                               std::string(127, 'y')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace protocol
