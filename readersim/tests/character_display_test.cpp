/*
 * Checks a character display of two rows of 20 cells: its blank start, how written text moves the
 * cursor and wraps, what carriage return and line feed do, and which cursor positions are refused.
 * Each test starts from a new display, and Write turns text into the byte span the display takes.
 */
#include "readersim/character_display.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace readersim {
namespace {

void Write(CharacterDisplay& display, std::string_view text) {
  display.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(CharacterDisplayTest, StartsBlankWithTheCursorHomeAndTheBacklightOff) {
  const CharacterDisplay display;
  EXPECT_EQ(display.Text(), std::string(40, ' '));
  EXPECT_EQ(display.CursorRow(), 0);
  EXPECT_EQ(display.CursorColumn(), 0);
  EXPECT_FALSE(display.Backlight());
}

TEST(CharacterDisplayTest, TextRunsOnIntoTheNextRowAndWrapsRound) {
  CharacterDisplay display;
  Write(display, "abcdefghijklmnopqrstUVWXY");
  EXPECT_EQ(display.Row(0), "abcdefghijklmnopqrst");
  EXPECT_EQ(display.Row(1), "UVWXY               ");
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 5);

  // From column 18 of the last row, 1 and 2 fill columns 18 and 19; 3 wraps to row 0, column 0,
  // and overwrites the a there.
  ASSERT_TRUE(display.SetCursor(1, 18));
  Write(display, "123");
  EXPECT_EQ(display.Row(1), "UVWXY             12");
  EXPECT_EQ(display.Row(0), "3bcdefghijklmnopqrst");
  EXPECT_EQ(display.CursorColumn(), 1);
}

TEST(CharacterDisplayTest, CarriageReturnAndLineFeedMoveTheCursor) {
  CharacterDisplay display;
  ASSERT_TRUE(display.SetCursor(0, 4));
  Write(display, "ab\r\ncd");
  EXPECT_EQ(display.Row(0), "    ab              ");
  EXPECT_EQ(display.Row(1), "cd                  ");
  // A line feed keeps the column; on the last row it goes back to the first.
  Write(display, "\n!");
  // The cursor stood at row 1, column 2 after cd, so ! lands in row 0, column 2.
  EXPECT_EQ(display.Row(0), "  ! ab              ");
}

TEST(CharacterDisplayTest, RefusesACursorOutsideTheDisplay) {
  CharacterDisplay display;
  ASSERT_TRUE(display.SetCursor(1, 19));
  for (const auto& [row, column] : {std::pair{2, 0}, {0, 20}, {-1, 0}, {0, -1}}) {
    EXPECT_FALSE(display.SetCursor(row, column)) << row << "," << column;
  }
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 19);
}

}  // namespace
}  // namespace readersim
