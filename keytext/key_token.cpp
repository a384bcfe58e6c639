/*
 * Turns key presses and picked control codes into bracketed tokens in an edit box's text, and
 * turns two of those tokens back into the characters to send. Both insert functions choose a token
 * and hand caret and limit to InsertTokenAt unchanged, so placing and cutting are decided there.
 * Nothing is kept between calls.
 */
#include "keytext/key_token.h"

namespace keytext {

namespace {

constexpr int kEnterCode = 13;
constexpr int kSpaceCode = 32;

// Replaces every occurrence of from by to, scanning from the left; a replacement is never
// scanned again, so it cannot join its neighbours into a new occurrence.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  std::size_t position = 0;
  while (true) {
    const std::size_t found = text.find(from, position);
    if (found == std::string_view::npos) {
      result.append(text.substr(position));
      return result;
    }
    result.append(text.substr(position, found - position));
    result.append(to);
    // from must not be empty, or position would stay put and the loop would never end.
    position = found + from.size();
  }
}

}  // namespace

std::optional<TextEdit> InsertKeyToken(std::string_view text, std::size_t caret, int charCode,
                                       std::size_t limit) {
  if (charCode == kEnterCode) {
    return InsertTokenAt(text, caret, "<CR>", limit);
  }
  if (charCode == kSpaceCode) {
    return InsertTokenAt(text, caret, "<SP>", limit);
  }
  return std::nullopt;
}

std::string ConvertEditBox(std::string_view editText) {
  return ReplaceAll(ReplaceAll(editText, "<CR>", "\r\n"), "<SP>", " ");
}

std::string ControlCodeToken(int code) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string token = "<0x";
  // For code 27, 27 >> 4 is 1 and 27 & 0xF is 11, which gives "1B"; the masks keep both indexes
  // within 0 to 15.
  token.push_back(kHexDigits[(code >> 4) & 0xF]);
  token.push_back(kHexDigits[code & 0xF]);
  token.push_back('>');
  return token;
}

TextEdit InsertControlCode(std::string_view text, std::size_t caret, int code, std::size_t limit) {
  return InsertTokenAt(text, caret, ControlCodeToken(code), limit);
}

}  // namespace keytext
