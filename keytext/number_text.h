#pragma once

// Reading a number at the start of a field of a key code file or a settings file.

#include <string_view>

namespace keytext {

// Skips leading blanks (spaces and tabs) and reads the longest leading run that forms a decimal
// number: an optional sign, digits, an optional fraction. The fraction is rounded to the nearest
// whole number, halves away from zero (2.5 gives 3, -1.5 gives -2). A text without a number
// gives zero. Magnitudes beyond a million are held at a million and one, which every caller
// rejects as out of range, so that no run of digits can overflow.
int ReadLeadingNumber(std::string_view text);

}  // namespace keytext
