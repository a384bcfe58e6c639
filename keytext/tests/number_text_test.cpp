/*
 * Checks that ReadLeadingNumber skips blanks, accepts a sign and a fraction, ignores trailing text
 * and gives 0 without a number.
 */
#include "keytext/number_text.h"

#include <gtest/gtest.h>

namespace keytext {
namespace {

TEST(NumberText, ReadLeadingNumber) {
  struct Case {
    std::string_view text;
    int expected;
  };
  // Halves round away from zero: 2.5 gives 3 and -1.5 gives -2. The huge numbers come back as
  // 1,000,001 with their sign.
  const Case cases[] = {
      {"46", 46},
      {"  7", 7},
      {"\t 12abc", 12},
      {"-1", -1},
      {"+5", 5},
      {"2.5", 3},
      {"2.6", 3},
      {"2.4", 2},
      {"2.49", 2},
      {"-1.5", -2},
      {"-0.4", 0},
      {".5", 1},
      {"5.", 5},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {" x1", 0},
      {"1 2", 1},
      {"1,2", 1},
      {"007", 7},
      {"99999999999999999999", 1'000'001},
      {"-99999999999", -1'000'001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLeadingNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace keytext
