#pragma once

// The rules of the classic multi-line text box that every edit box, raw box and panel box of the
// window follows: a line break is a carriage return and a line feed and counts as two characters,
// the maximum length counts every character, typing stops at the limit, a longer text set by the
// program keeps its first characters, and the caret is a character index into the text.

#include <cstddef>
#include <string>
#include <string_view>

namespace keytext {

// A box's text together with its caret position after an edit.
struct TextEdit {
  std::string text;
  std::size_t caret;

  bool operator==(const TextEdit&) const = default;
};

// The first maxLength characters of text; maxLength 0 means no limit.
std::string CutToLimit(std::string_view text, std::size_t maxLength);

// Turns every line break (CR LF, a lone CR or a lone LF) into CR LF, the box's own form.
std::string NormalizeLineBreaks(std::string_view text);

// Typing or pasting: the selection is replaced by as much of typed as fits within maxLength
// (0 = no limit), never ending between the CR and the LF of a line break; the caret goes after
// the inserted part. When none of typed fits, the keystroke is refused and the text stays as it
// is. An empty typed deletes the selection. typed is expected in the box's CR LF form (see
// NormalizeLineBreaks). Positions beyond the text are moved to its end.
TextEdit TypeText(std::string_view text, std::size_t selectionStart, std::size_t selectionLength,
                  std::string_view typed, std::size_t maxLength);

// The program sets the text: it is cut to maxLength and the caret goes to the start.
TextEdit SetProgramText(std::string_view text, std::size_t maxLength);

// The program puts token in front of the caret (a selection is kept behind it): the first caret
// characters, the token, the rest; cut to maxLength; caret after the token, or at the end of the
// text when the cut has shortened it.
TextEdit InsertTokenAt(std::string_view text, std::size_t caret, std::string_view token,
                       std::size_t maxLength);

}  // namespace keytext
