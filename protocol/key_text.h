#pragma once

// Key programming: the text one key of the reader's keypad types, on one of
// its two layers (CMD_KEY_DOWN for the lower layer, CMD_KEY_UP for the upper).

#include <cstdint>
#include <string_view>

#include "protocol/sender.h"

namespace protocol {

inline constexpr int kKeyCount = 128;

enum class KeyLayer {
  Lower,  // layer 1, group 0x10
  Upper,  // layer 2, group 0x20
};

// One key text frame: byte 2 the key number (0 to 127), byte 3 the byte count
// capped at 127, the text's bytes from byte 4. The text goes as written: no
// token is converted, and a line break goes as the two bytes 13 and 10 it is
// stored as.
SendResult SendKeyText(CommandContext& context, KeyLayer layer, std::uint8_t key,
                       std::string_view text);

}  // namespace protocol
