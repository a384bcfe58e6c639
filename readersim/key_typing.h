#pragma once

// How the reader types: each byte becomes key presses through the language table it holds, each
// press one boot-keyboard report followed by a report of every key up.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "readersim/reader_wire.h"

namespace readersim {

// Modifier bits, a reserved byte, six key usages.
using KeyboardReport = std::array<std::uint8_t, kKeyboardReportLength>;

// The reports that type `bytes` with `table` (the reader's language table), in order. Per byte
// c, the entry (modifier code, usage) at 2c and 2c + 1: usage 0 types nothing; modifier code 1
// holds Shift, 6 AltGr (the right Alt key); 16 presses the key and then Space (a dead key that
// Space completes), 17 the same with Shift on the key; any other code the key alone.
std::vector<KeyboardReport> KeyReportsFor(
    std::string_view bytes, std::span<const std::uint8_t, kLanguageTableLength> table);

}  // namespace readersim
