#pragma once

// The card-output settings: thirteen texts (CMD_CARD_TEXT, one frame each)
// and the decode settings (one CMD_CARD_DECODE frame).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/sender.h"

namespace protocol {

inline constexpr int kCardTextCount = 13;

// One CMD_CARD_TEXT frame: byte 2 the setting index (0 to 12), byte 3 the
// byte count capped at 127, the text's bytes (already in the single-byte code
// page) from byte 4.
SendResult SendCardText(CommandContext& context, int index, std::string_view rawText);

// The parameters of the decode frame, bytes 3 to 12. Which setting each byte carries is the
// settings model's table (its decodeByte).
inline constexpr std::size_t kDecodeParameterCount = 10;
using DecodeParameters = std::array<std::uint8_t, kDecodeParameterCount>;

// The byte of a selection (a list entry's number): -1 (none) sends 0.
std::uint8_t DecodeSelectionByte(int selection);

// The byte of a one-character text (a sentinel): its first byte, an empty one 0.
std::uint8_t DecodeCharacterByte(std::string_view text);

// One CMD_CARD_DECODE frame with `parameters` in bytes 3 to 12.
SendResult SendCardDecode(CommandContext& context, const DecodeParameters& parameters);

}  // namespace protocol
