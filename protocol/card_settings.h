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

// The values of the decode frame. A selection of -1 (none) sends 0; a
// sentinel sends its first byte, an empty one 0.
struct DecodeSettings {
  int tk1Mode = 0;  // 0 "Disable", 1 "Required", 2 "Enable"
  int tk2Mode = 0;
  int tk3Mode = 0;
  std::string tk1Ss;
  std::string tk1Es;
  std::string tk2Ss;
  std::string tk2Es;
  std::string tk3Ss;
  std::string tk3Es;
  int outputOrder = 0;  // 0 "TK1-TK2-TK3" ... 5 "TK3-TK2-TK1"
};

inline constexpr std::size_t kDecodeParameterCount = 10;
using DecodeParameters = std::array<std::uint8_t, kDecodeParameterCount>;

// Bytes 3 to 12 of the decode frame for `settings`.
DecodeParameters DecodeParametersOf(const DecodeSettings& settings);

// One CMD_CARD_DECODE frame: bytes 3 to 12 are the three modes, the start and
// end sentinel of track 1, of track 2, of track 3, and the output order.
SendResult SendCardDecode(CommandContext& context, const DecodeSettings& settings);

}  // namespace protocol
