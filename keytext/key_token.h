#pragma once

// The key-token notation of the card-output edit boxes: Enter and Space are written as "<CR>" and
// "<SP>", control codes as "<0x1B>"-style tokens. Only "<CR>" and "<SP>" are converted before a
// text is sent; every other bracketed text reaches the reader as it is written.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "keytext/text_box_rules.h"

namespace keytext {

// The maximum length of every card-output edit box and of the control-code picker's text box.
inline constexpr std::size_t kEditBoxLimit = 31;

// A key press in an edit box: for Enter (13) inserts "<CR>", for Space (32) "<SP>", at caret (the
// selection start when text is selected; the selection is kept behind the token), cut to limit.
// For any other character code returns nullopt: the box handles the key itself.
std::optional<TextEdit> InsertKeyToken(std::string_view text, std::size_t caret, int charCode,
                                       std::size_t limit = kEditBoxLimit);

// The text sent for an edit box: every "<CR>" becomes CR LF, then every "<SP>" one space, each
// scanned from the left, non-overlapping and case-sensitive. Nothing else changes.
std::string ConvertEditBox(std::string_view editText);

// The control-code token of a code: "<0x", two upper-case hexadecimal digits, ">" ("<0x1B>" for
// 27). Meant for the codes 0x00 to 0x1F of the picker; only the low eight bits are written.
std::string ControlCodeToken(int code);

// The picker's button press: puts the code's token in front of the caret, as InsertTokenAt does.
TextEdit InsertControlCode(std::string_view text, std::size_t caret, int code,
                           std::size_t limit = kEditBoxLimit);

}  // namespace keytext
