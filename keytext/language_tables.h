#pragma once

// The two built-in language tables. For each character code c (0 to 255) a table holds the
// modifier code at position 2c and the keyboard usage code at 2c + 1; position 512 is never used.

#include <array>
#include <cstdint>

namespace keytext {

using LanguageTable = std::array<std::uint8_t, 513>;

// Writes the built-in values: the US English layout into english, the German (Germany) layout
// into alternate. Every entry not listed, codes 128 to 255 among them, is 0, 0.
void FillLanguageTables(LanguageTable& english, LanguageTable& alternate);

}  // namespace keytext
