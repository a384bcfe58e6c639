#include "keytext/excerpt.h"

#include <gtest/gtest.h>

namespace keytext {
namespace {

TEST(Excerpt, QuotesShortTextsWholeAndCutsLongOnes) {
  const std::string forty(40, '7');
  struct Case {
    std::string text;
    std::string quoted;
  };
  // The quoted texts are built from a string, not onto a literal: GCC 12 at -O3 warns wrongly
  // (-Wrestrict) of "literal" + a temporary string.
  const Case cases[] = {
      {"", "\"\""},
      {"300", "\"300\""},
      {forty, "\"" + forty + "\""},
      {forty + "8", "\"" + forty + "...\""},
      {std::string(5'000'000, '9'), std::string("\"") + std::string(40, '9') + "...\""},
      // Code page bytes are single characters, so a cut after byte 40 keeps whole characters;
      // bytes outside printable ASCII are shown as tokens.
      {std::string(39, 'a') + "\xE4\xF6\xFC",
       std::string("\"") + std::string(39, 'a') + "<0xE4>...\""},
      {std::string("a\0b\r\n", 5), "\"a<0x00>b<0x0D><0x0A>\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuotedExcerpt(c.text), c.quoted) << c.text.size();
  }
}

}  // namespace
}  // namespace keytext
