/*
 * Checks that the code page conversion takes bytes to characters and back without loss, for single
 * characters and for whole texts, and that a character without a byte is refused, not replaced.
 * The round trip over all 256 byte values also shows that no two bytes decode to the same
 * character.
 */
#include "keytext/code_page.h"

#include <gtest/gtest.h>

namespace keytext {
namespace {

TEST(CodePage, EveryByteRoundTrips) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    const std::optional<std::uint8_t> encoded = EncodeChar(DecodeByte(byte));
    ASSERT_TRUE(encoded.has_value()) << "byte " << value;
    EXPECT_EQ(*encoded, byte) << "byte " << value;
  }
}

TEST(CodePage, KnownCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t character;
  };
  const Case cases[] = {
      {0x41, U'A'},
      {0x0D, U'\r'},
      {0x80, U'\u20AC'},  // euro sign
      {0x8A, U'\u0160'},
      {0x9F, U'\u0178'},
      {0xA0, U'\u00A0'},
      {0xE4, U'\u00E4'},
      {0xFF, U'\u00FF'},
      // The five bytes the code page leaves unassigned stand for C1 controls.
      {0x81, U'\u0081'},
      {0x8D, U'\u008D'},
      {0x8F, U'\u008F'},
      {0x90, U'\u0090'},
      {0x9D, U'\u009D'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeByte(c.byte), c.character) << "byte " << int{c.byte};
    EXPECT_EQ(EncodeChar(c.character), c.byte) << "byte " << int{c.byte};
  }
}

TEST(CodePage, CharactersWithoutByte) {
  // CJK, a C1 control whose byte carries another character, and a character beyond the BMP.
  for (char32_t character : {U'\u4E2D', U'\u0080', U'\u0100', U'\U0001F600'}) {
    EXPECT_FALSE(HasByte(character)) << static_cast<unsigned>(character);
    EXPECT_FALSE(EncodeChar(character).has_value()) << static_cast<unsigned>(character);
  }
  EXPECT_TRUE(HasByte(U'\u20AC'));
}

TEST(CodePage, TextsRoundTripAndRefuseUnencodable) {
  // The literal is split after \xDF because the next letter, e, is a hexadecimal digit and would
  // be read as part of the escape.
  const std::string bytes =
      "Stra\xDF"
      "e \x80 <CR>\r\n\x81";
  const std::u32string text = DecodeText(bytes);
  EXPECT_EQ(text, U"Stra\u00DFe \u20AC <CR>\r\n\u0081");
  EXPECT_EQ(EncodeText(text), bytes);
  EXPECT_FALSE(EncodeText(U"ab\u4E2Dcd").has_value());
  // An empty text encodes to an empty string, not to nullopt, which means refused.
  EXPECT_EQ(EncodeText(U""), std::string());
}

}  // namespace
}  // namespace keytext
