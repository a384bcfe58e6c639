#pragma once

// What the reader's character display holds after a text is written to it, and where the
// display box shows the text otherwise. The display has two rows of 20 cells; written text moves
// its cursor on, a row that is full goes on at the start of the next one and the last cell at the
// first, a carriage return moves the cursor to the start of its row and a line feed one row down
// (from the second row back to the first). The box wraps its lines after 20 characters and breaks
// them at CR LF; every other control character takes one place in it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace session {

inline constexpr int kDisplayRows = 2;
inline constexpr int kDisplayColumns = 20;

struct DisplayPreview {
  // The rows after the text was written from the first cell of a cleared display: 20
  // characters each, blanks where nothing was written.
  std::array<std::string, kDisplayRows> rows;
  // The index of the first character of the text that the display puts elsewhere than the box
  // shows it (or that it does not show as a character); nullopt when the box shows it all as
  // the display does.
  std::optional<std::size_t> differsFrom;
};

// `text` as the display box holds it: single-byte code page, line breaks as CR LF.
DisplayPreview PreviewDisplayText(std::string_view text);

}  // namespace session
