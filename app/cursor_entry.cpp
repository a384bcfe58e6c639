/*
 * Turns the two typed texts into a cursor position or a message for the operator. The row is
 * checked before the column, so when both are wrong only the row is reported.
 */
#include "app/cursor_entry.h"

#include <algorithm>

namespace app {

namespace {

constexpr const char* kRetry =
    " Type the row (0 or 1) and the column (0 to 19), then set the cursor position again.";

// Digits only, at most 255.
std::optional<std::uint8_t> WholeByte(std::string_view text) {
  // At most three digits keeps std::stoi from overflowing; "007" is read as 7, while "0007" is
  // refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int value = std::stoi(std::string(text));
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// Expects a text that WholeByte has refused, and only tells an empty box from a wrong value.
std::string Problem(std::string_view box, std::string_view text) {
  if (text.empty()) return "The cursor " + std::string(box) + " is empty." + kRetry;
  return "The cursor " + std::string(box) + " is not a whole number from 0 to 255." + kRetry;
}

}  // namespace

CursorEntry ReadCursorEntry(std::string_view rowText, std::string_view columnText) {
  const std::optional<std::uint8_t> row = WholeByte(rowText);
  if (!row) return {std::nullopt, Problem("row", rowText)};
  const std::optional<std::uint8_t> column = WholeByte(columnText);
  if (!column) return {std::nullopt, Problem("column", columnText)};
  return {protocol::CursorPosition{*row, *column}, {}};
}

}  // namespace app
