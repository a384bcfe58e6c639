#include "session/display_preview.h"

namespace session {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

bool IsLineBreak(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && text[i] == kCarriageReturn && text[i + 1] == kLineFeed;
}

}  // namespace

DisplayPreview PreviewDisplayText(std::string_view text) {
  DisplayPreview preview;
  for (std::string& row : preview.rows) row.assign(kDisplayColumns, ' ');
  int row = 0;
  int column = 0;
  // Where the box puts the next character: its line and column; a full line wraps before the
  // next character, not at once, so a break after 20 characters starts one new line only.
  int boxLine = 0;
  int boxColumn = 0;
  const auto differ = [&preview](std::size_t i) {
    if (!preview.differsFrom) preview.differsFrom = i;
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLineBreak(text, i)) {
      // The display: the start of the row, then one row down.
      column = 0;
      row = (row + 1) % kDisplayRows;
      ++boxLine;
      boxColumn = 0;
      ++i;
      continue;
    }
    if (c == kCarriageReturn || c == kLineFeed) {
      // The box shows a lone one as a character; the display moves its cursor.
      differ(i);
      if (c == kCarriageReturn) {
        column = 0;
      } else {
        row = (row + 1) % kDisplayRows;
      }
      ++boxColumn;
      continue;
    }
    if (boxColumn == kDisplayColumns) {
      ++boxLine;
      boxColumn = 0;
    }
    // A tab or another control character: a cell on the display, not one place in the box.
    if (static_cast<unsigned char>(c) < 0x20) differ(i);
    if (boxLine != row || boxColumn != column) differ(i);
    preview.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = c;
    ++boxColumn;
    if (++column == kDisplayColumns) {
      column = 0;
      row = (row + 1) % kDisplayRows;
    }
  }
  return preview;
}

}  // namespace session
