#pragma once

// The command frame that every exchange with the reader uses, and the table of
// command groups. A frame occupies offsets 0 to 130 of the command buffer: one
// report-ID byte and 130 bytes of payload.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace protocol {

inline constexpr std::size_t kFrameLength = 131;

inline constexpr std::size_t kReportIdOffset = 0;  // always 0: the reader uses no report IDs
inline constexpr std::size_t kGroupOffset = 1;
inline constexpr std::size_t kIndexOffset = 2;   // sub-command, index or chunk number
inline constexpr std::size_t kLengthOffset = 3;  // text length or first parameter
inline constexpr std::size_t kDataOffset = 4;
// A text never reaches past offset 130.
inline constexpr std::size_t kMaxTextLength = kFrameLength - kDataOffset;

// Command groups (byte 1). Each read group is its write group plus 0x50.
inline constexpr std::uint8_t CMD_KEY_DOWN = 0x10;
inline constexpr std::uint8_t CMD_KEY_UP = 0x20;
inline constexpr std::uint8_t CMD_LANGUAGE = 0x30;
inline constexpr std::uint8_t CMD_CARD_TEXT = 0x40;
inline constexpr std::uint8_t CMD_CARD_DECODE = 0x50;
inline constexpr std::uint8_t CMD_READ_KEY_DOWN = 0x60;
inline constexpr std::uint8_t CMD_READ_KEY_UP = 0x70;
inline constexpr std::uint8_t CMD_READ_LANGUAGE = 0x80;
inline constexpr std::uint8_t CMD_READ_CARD_TEXT = 0x90;
inline constexpr std::uint8_t CMD_READ_CARD_DECODE = 0xA0;
inline constexpr std::uint8_t CMD_LCD = 0xB0;

// Sub-commands of CMD_LCD (byte 2).
inline constexpr std::uint8_t LCD_CLEAR = 0;
inline constexpr std::uint8_t LCD_SET_CURSOR = 1;
inline constexpr std::uint8_t LCD_WRITE_TEXT = 2;
inline constexpr std::uint8_t LCD_READ_CURSOR = 3;
inline constexpr std::uint8_t LCD_READ_TEXT = 4;
inline constexpr std::uint8_t LCD_BACKLIGHT = 5;

// Zeroes offsets 0 to 130, or as much of them as the buffer has.
void ClearCommandBuffer(std::span<std::uint8_t> commandBuffer);

// The frame at the start of a command buffer of at least kFrameLength bytes.
using Frame = std::span<std::uint8_t, kFrameLength>;

// Writes a text field: byte 3 the character count capped at 127, the first
// that many bytes of `text` from byte 4. Bytes after the text are left as they
// are (the sender has cleared them).
void WriteTextField(Frame frame, std::string_view text);

}  // namespace protocol
