#pragma once

// The reader's character display: two rows of twenty cells, a cursor and a
// backlight. Written text starts at the cursor and moves it on; at the end of
// a row it goes on at the start of the next, and after the last cell it
// wraps round to the first. A carriage return moves the cursor to the start
// of its row and a line feed down one row, so a text typed on two lines shows
// on two rows.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace readersim {

class CharacterDisplay {
 public:
  static constexpr int kRows = 2;
  static constexpr int kColumns = 20;

  CharacterDisplay();

  // Blanks every cell and puts the cursor home (row 0, column 0).
  void Clear();
  // False, with the cursor unchanged, for a place outside the display.
  bool SetCursor(int row, int column);
  void Write(std::span<const std::uint8_t> text);
  void SetBacklight(bool on) { backlight_ = on; }

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool Backlight() const { return backlight_; }
  // Every cell, row 0 then row 1: always kRows * kColumns characters.
  std::string Text() const;
  std::string Row(int row) const;

 private:
  void NextRow();

  std::array<std::uint8_t, kRows * kColumns> cells_{};
  int row_ = 0;
  int column_ = 0;
  bool backlight_ = false;
};

}  // namespace readersim
