#pragma once

// The display commands (CMD_LCD, sub-command in byte 2) for readers with a
// character display of two rows of twenty cells.
//
// They differ from the other senders: no test of the feature report length
// and no clear of the command buffer, so every offset a frame does not set
// carries what the buffer last held (the previous frame, or the previous
// answer). The two reads fetch one answer each into the command buffer.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/sender.h"

namespace protocol {

// Longest text one LCD_WRITE_TEXT frame carries.
inline constexpr std::size_t kMaxDisplayTextLength = 124;

enum class DisplayAction : std::uint8_t {
  Clear = LCD_CLEAR,
  SetCursor = LCD_SET_CURSOR,
  WriteText = LCD_WRITE_TEXT,
  ReadCursor = LCD_READ_CURSOR,
  ReadText = LCD_READ_TEXT,
  Backlight = LCD_BACKLIGHT,
};

struct DisplayCommand {
  static DisplayCommand Clear() { return DisplayCommand{}; }
  static DisplayCommand SetCursor(std::uint8_t row, std::uint8_t column);
  static DisplayCommand WriteText(std::string text);
  static DisplayCommand ReadCursor();
  static DisplayCommand ReadText();
  // `flag`: 1 on, 0 off.
  static DisplayCommand Backlight(std::uint8_t flag);

  DisplayAction action = DisplayAction::Clear;
  // SetCursor: bytes 3 and 4, sent as given.
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  // WriteText: the bytes in the single-byte code page, cut to 124.
  std::string text;
  // Backlight: byte 3, 1 on and 0 off.
  std::uint8_t backlight = 0;
};

struct CursorPosition {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  bool operator==(const CursorPosition&) const = default;
};

struct DisplayExchange {
  // The set-feature of the frame (after the open check).
  SendResult request = SendResult::Sent;
  // The get-feature of the two reads; nullopt for the others and when the
  // request failed.
  std::optional<SendResult> answer;
  // ReadCursor: bytes 3 and 4 of the answer.
  std::optional<CursorPosition> cursor;
  // ReadText: the m = byte 3 bytes from byte 4, as far as the report reaches.
  std::optional<std::string> text;
};

// The open check, then the frame built over what the buffer holds, one
// set-feature and, for the two reads, one get-feature. A frame (or answer)
// whose bytes lie past the reader's report is not sent (ReportTooShort). A
// refused request or answer closes the connection.
DisplayExchange SendDisplayCommand(CommandContext& context, const DisplayCommand& command);

}  // namespace protocol
