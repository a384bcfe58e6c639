/*
 * Keeps the cells in one array, row after row, and treats carriage return and line feed as cursor
 * moves that store nothing; after each call the cursor is on a cell of the grid.
 */
#include "readersim/character_display.h"

namespace readersim {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
}  // namespace

CharacterDisplay::CharacterDisplay() {
  Clear();
}

void CharacterDisplay::Clear() {
  cells_.fill(kBlank);
  row_ = 0;
  column_ = 0;
}

bool CharacterDisplay::SetCursor(int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return false;
  row_ = row;
  column_ = column;
  return true;
}

void CharacterDisplay::NextRow() {
  row_ = (row_ + 1) % kRows;
}

void CharacterDisplay::Write(std::span<const std::uint8_t> text) {
  for (const std::uint8_t byte : text) {
    if (byte == kCarriageReturn) {
      column_ = 0;
    } else if (byte == kLineFeed) {
      NextRow();
    } else {
      cells_[static_cast<std::size_t>(row_ * kColumns + column_)] = byte;
      // The cursor leaves a full row at once: 20 bytes from row 0, column 0 put it at row 1,
      // column 0, so a line feed right after them takes it back to row 0.
      if (++column_ == kColumns) {
        column_ = 0;
        NextRow();
      }
    }
  }
}

std::string CharacterDisplay::Text() const {
  return std::string(cells_.begin(), cells_.end());
}

std::string CharacterDisplay::Row(int row) const {
  return Text().substr(static_cast<std::size_t>(row * kColumns), kColumns);
}

}  // namespace readersim
