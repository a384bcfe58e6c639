/*
 * Checks the text box rules by comparing returned strings and TextEdit values with expected ones.
 * Most tests run a table of cases through one function, with inputs chosen around the limit, the
 * ends of the text and the middle of a line break. Comparing a TextEdit covers text and caret
 * together, so a right text with a wrong caret still fails.
 */
#include "keytext/text_box_rules.h"

#include <gtest/gtest.h>

namespace keytext {
namespace {

TEST(TextBoxRules, CutToLimit) {
  struct Case {
    std::string_view text;
    std::size_t limit;
    std::string_view expected;
  };
  const Case cases[] = {
      {"abcdef", 4, "abcd"},
      {"abcd", 4, "abcd"},
      {"ab", 4, "ab"},
      {"abcdef", 0, "abcdef"},  // no limit
      {"ab\r\ncd", 3, "ab\r"},  // a line break counts two; the cut does not care
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutToLimit(c.text, c.limit), c.expected) << c.text << " / " << c.limit;
  }
}

TEST(TextBoxRules, NormalizeLineBreaks) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // "\r\r\n\n" splits into CR, CR LF and LF, so three breaks come out: a CR joins only with an LF
  // directly behind it.
  const Case cases[] = {
      {"a\nb", "a\r\nb"},           {"a\rb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},         {"a\n\rb", "a\r\n\r\nb"},  // LF then CR: two breaks
      {"\r\r\n\n", "\r\n\r\n\r\n"}, {"plain", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeLineBreaks(c.text), c.expected);
  }
}

TEST(TextBoxRules, TypeText) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t start;
    std::size_t length;
    std::string_view typed;
    std::size_t limit;
    TextEdit expected;
  };
  // The table's string_views point into these strings, so they must live as long as the cases do.
  const std::string thirty(30, 'x');
  const std::string thirtyOne(31, 'x');
  // With 31 characters and 1 selected, 30 are kept and one place is free under limit 31. For
  // "ef\r\ngh" behind "abcd" and limit 7, three places are free, but the third would take the CR
  // without its LF, so only "ef" goes in and the caret lands at 6.
  const Case cases[] = {
      {"insert in the middle", "abcd", 2, 0, "XY", 31, {"abXYcd", 4}},
      {"replace the selection", "abcd", 1, 2, "Z", 31, {"aZd", 2}},
      {"full box refuses a character", thirtyOne, 31, 0, "y", 31, {thirtyOne, 31}},
      {"full box with a selection takes it", thirtyOne, 0, 1, "y", 31, {"y" + thirty, 1}},
      {"only what fits", thirty, 30, 0, "abc", 31, {thirty + "a", 31}},
      {"line break is not split", thirty, 30, 0, "\r\n", 31, {thirty, 30}},
      {"line break after what fits", "abcd", 4, 0, "ef\r\ngh", 7, {"abcdef", 6}},
      {"line break that fits", "ab", 1, 0, "\r\n", 4, {"a\r\nb", 3}},
      {"no limit", thirtyOne, 0, 0, "yy", 0, {"yy" + thirtyOne, 2}},
      {"positions beyond the text", "abc", 10, 5, "d", 31, {"abcd", 4}},
      {"selection beyond the end", "abcd", 2, 99, "Z", 31, {"abZ", 3}},
      {"empty typed deletes the selection", "abcd", 1, 2, "", 31, {"ad", 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypeText(c.text, c.start, c.length, c.typed, c.limit), c.expected) << c.name;
  }
}

TEST(TextBoxRules, SetProgramTextCutsAndPutsCaretAtStart) {
  EXPECT_EQ(SetProgramText(std::string(40, 'a'), 31), (TextEdit{std::string(31, 'a'), 0}));
  EXPECT_EQ(SetProgramText("abc", 31), (TextEdit{"abc", 0}));
}

TEST(TextBoxRules, InsertTokenAt) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t caret;
    std::string_view token;
    std::size_t limit;
    TextEdit expected;
  };
  const std::string twentySeven(27, 'a');
  // 27 characters plus the 6 of "<0x1B>" make 33, two over the limit of 31. At the end of the text
  // the token itself loses "B>"; at the start it stays whole and the last two letters go, leaving
  // 25.
  const Case cases[] = {
      {"at the start", "abc", 0, "<T>", 31, {"<T>abc", 3}},
      {"in the middle", "abc", 1, "<T>", 31, {"a<T>bc", 4}},
      {"cut inside the token", twentySeven, 27, "<0x1B>", 31, {twentySeven + "<0x1", 31}},
      {"cut drops the end", twentySeven, 0, "<0x1B>", 31, {"<0x1B>" + std::string(25, 'a'), 6}},
      {"caret beyond the text", "ab", 9, "<T>", 31, {"ab<T>", 5}},
      {"no limit", twentySeven, 27, "<0x1B>", 0, {twentySeven + "<0x1B>", 33}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InsertTokenAt(c.text, c.caret, c.token, c.limit), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace keytext
