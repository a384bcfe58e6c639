/*
 * Checks how special keys become readable tokens in an edit box and how the box's text turns back
 * into raw characters. The insert functions take the text and a caret offset and return the new
 * text with the caret behind the token, cut to 31 characters; ConvertEditBox then replaces "<SP>"
 * and "<CR>".
 */
#include "keytext/key_token.h"

#include <gtest/gtest.h>

namespace keytext {
namespace {

constexpr int kEnter = 13;
constexpr int kSpace = 32;

TEST(KeyToken, InsertKeyToken) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t caret;
    int code;
    TextEdit expected;
  };
  const std::string full(31, 'k');
  const std::string twentyNine(29, 'k');
  // A blank before 31 characters makes 35, so the last four are cut and 27 remain. Enter after 29
  // characters makes 33: "<C" is kept and the caret stops at 31.
  const Case cases[] = {
      {"space in an empty box", "", 0, kSpace, {"<SP>", 4}},
      {"enter between b and c", "abcd", 2, kEnter, {"ab<CR>cd", 6}},
      // With c and d selected the caret is the selection start; the selection stays behind.
      {"enter with c and d selected", "abcd", 2, kEnter, {"ab<CR>cd", 6}},
      {"space at the end of a full box", full, 31, kSpace, {full, 31}},
      {"space at the start of a full box", full, 0, kSpace, {"<SP>" + std::string(27, 'k'), 4}},
      {"enter at the end of 29 characters", twentyNine, 29, kEnter, {twentyNine + "<C", 31}},
  };
  for (const Case& c : cases) {
    const std::optional<TextEdit> edit = InsertKeyToken(c.text, c.caret, c.code);
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(edit.has_value()) << c.name;
    EXPECT_EQ(*edit, c.expected) << c.name;
  }
}

TEST(KeyToken, OtherKeysAreLeftToTheBox) {
  // Line feed, code 10, is not treated as Enter; code 13 is.
  for (int code : {0, 8, 10, 9, 27, 65, 127, 255}) {
    EXPECT_FALSE(InsertKeyToken("abc", 1, code).has_value()) << code;
  }
}

TEST(KeyToken, ConvertEditBox) {
  struct Case {
    std::string_view edit;
    std::string_view raw;
  };
  // Tokens match exactly, including case, and control code tokens stay as text.
  const Case cases[] = {
      {"<SP>", " "},
      {"ab<CR>cd", "ab\r\ncd"},
      {"<cr>", "<cr>"},
      {"<Sp>", "<Sp>"},
      {"<0x0D>", "<0x0D>"},
      {"< CR>", "< CR>"},
      {"<CR", "<CR"},
      // A replacement never joins its neighbours into a new token.
      {"<<CR>SP>", "<\r\nSP>"},
      {"<S<SP>P>", "<S P>"},
      {"<CR><CR><SP><SP>", "\r\n\r\n  "},
      {"a\r\nb", "a\r\nb"},
      {"<F1><LayerLock>", "<F1><LayerLock>"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertEditBox(c.edit), c.raw) << c.edit;
  }
}

TEST(KeyToken, ControlCodeTokenHasTwoUpperCaseDigits) {
  EXPECT_EQ(ControlCodeToken(0), "<0x00>");
  EXPECT_EQ(ControlCodeToken(31), "<0x1F>");
  EXPECT_EQ(ControlCodeToken(27), "<0x1B>");
  EXPECT_EQ(ControlCodeToken(10), "<0x0A>");
}

TEST(KeyToken, InsertControlCode) {
  const std::string twentySeven(27, 'c');
  EXPECT_EQ(InsertControlCode("abc", 0, 27), (TextEdit{"<0x1B>abc", 6}));
  EXPECT_EQ(InsertControlCode("", 0, 0), (TextEdit{"<0x00>", 6}));
  // 27 characters and the six of "<0x1B>" make 33, so the token loses its last two.
  EXPECT_EQ(InsertControlCode(twentySeven, 27, 27), (TextEdit{twentySeven + "<0x1", 31}));
}

}  // namespace
}  // namespace keytext
