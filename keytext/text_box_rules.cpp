/*
 * Computes what a text box holds after an edit, without touching any window: the functions take
 * the old text and positions and return a new string, or a TextEdit with the new caret.
 * SetProgramText and InsertTokenAt let CutToLimit drop the end of the finished text, while
 * TypeText works out beforehand how much of the typed text fits, so that the text behind the
 * selection survives.
 */
#include "keytext/text_box_rules.h"

#include <algorithm>

namespace keytext {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

}  // namespace

std::string CutToLimit(std::string_view text, std::size_t maxLength) {
  if (maxLength == 0 || text.size() <= maxLength) {
    return std::string(text);
  }
  return std::string(text.substr(0, maxLength));
}

std::string NormalizeLineBreaks(std::string_view text) {
  std::string normalized;
  normalized.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kCarriageReturn || c == kLineFeed) {
      normalized += "\r\n";
      // The LF of a CR LF pair is skipped here, or it would count as a second break on the next
      // pass.
      if (c == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed) {
        ++i;
      }
    } else {
      normalized.push_back(c);
    }
  }
  return normalized;
}

TextEdit TypeText(std::string_view text, std::size_t selectionStart, std::size_t selectionLength,
                  std::string_view typed, std::size_t maxLength) {
  const std::size_t start = std::min(selectionStart, text.size());
  // The start must be clamped first, or this subtraction could wrap around. For "abcd", start 2
  // and length 99 become 2 and 2.
  const std::size_t length = std::min(selectionLength, text.size() - start);
  const std::size_t kept = text.size() - length;

  std::size_t fits = typed.size();
  if (maxLength != 0) {
    // The text may already be longer than the limit, and then maxLength - kept would wrap to a
    // huge number; hence the comparison first.
    fits = kept >= maxLength ? 0 : std::min(typed.size(), maxLength - kept);
  }
  // A line break goes in whole or not at all.
  if (fits > 0 && fits < typed.size() && typed[fits - 1] == kCarriageReturn &&
      typed[fits] == kLineFeed) {
    --fits;
  }
  // A keystroke that does not fit at all is refused: the selection stays in place.
  if (fits == 0 && !typed.empty()) {
    return {std::string(text), start};
  }

  std::string result(text.substr(0, start));
  result.append(typed.substr(0, fits));
  result.append(text.substr(start + length));
  return {std::move(result), start + fits};
}

TextEdit SetProgramText(std::string_view text, std::size_t maxLength) {
  return {CutToLimit(text, maxLength), 0};
}

TextEdit InsertTokenAt(std::string_view text, std::size_t caret, std::string_view token,
                       std::size_t maxLength) {
  const std::size_t position = std::min(caret, text.size());
  std::string joined(text.substr(0, position));
  joined.append(token);
  joined.append(text.substr(position));
  std::string cut = CutToLimit(joined, maxLength);
  // The cut can fall before the token's end: 27 + 6 = 33 becomes 31 under a limit of 31.
  const std::size_t newCaret = std::min(position + token.size(), cut.size());
  return {std::move(cut), newCaret};
}

}  // namespace keytext
