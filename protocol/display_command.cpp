/*
 * Builds the display commands, sends them and picks the answers of the two reads out of the shared
 * command buffer. SendDisplayCommand checks the connection, then compares BytesUsed with the
 * buffer and the report, and only then lets BuildFrame write. Request and answer use the same
 * buffer, so ReadAnswer has to run after a successful receive and before the next command.
 */
#include "protocol/display_command.h"

#include <algorithm>

namespace protocol {

namespace {

// The offset after the last byte that the frame sets or its answer is read from.
std::size_t BytesUsed(const DisplayCommand& command) {
  switch (command.action) {
    case DisplayAction::SetCursor:
    case DisplayAction::ReadCursor:
      // Both need bytes 3 and 4: SetCursor to write row and column, ReadCursor to find them in the
      // answer.
      return kDataOffset + 1;
    case DisplayAction::WriteText:
      return kDataOffset + std::min(command.text.size(), kMaxDisplayTextLength);
    case DisplayAction::ReadText:
      // Only the count in byte 3 has to be within reach; ReadAnswer shortens the text itself to
      // what the report holds.
      return kDataOffset;
    case DisplayAction::Backlight:
      return kLengthOffset + 1;
    case DisplayAction::Clear:
      break;
  }
  return kIndexOffset + 1;
}

// The indexing is unchecked, so the caller must first have compared BytesUsed with the buffer's
// size.
void BuildFrame(std::vector<std::uint8_t>& buffer, const DisplayCommand& command) {
  buffer[kReportIdOffset] = 0;
  buffer[kGroupOffset] = CMD_LCD;
  buffer[kIndexOffset] = static_cast<std::uint8_t>(command.action);
  switch (command.action) {
    case DisplayAction::SetCursor:
      buffer[kLengthOffset] = command.row;
      buffer[kDataOffset] = command.column;
      break;
    case DisplayAction::WriteText: {
      const std::size_t count = std::min(command.text.size(), kMaxDisplayTextLength);
      buffer[kLengthOffset] = static_cast<std::uint8_t>(count);
      std::copy_n(command.text.begin(), count, buffer.begin() + kDataOffset);
      break;
    }
    case DisplayAction::Backlight:
      buffer[kLengthOffset] = command.backlight;
      break;
    case DisplayAction::Clear:
    case DisplayAction::ReadCursor:
    case DisplayAction::ReadText:
      break;
  }
}

// Reads the answer of a read command from the buffer, never past the report.
void ReadAnswer(const CommandContext& context, DisplayAction action, DisplayExchange& exchange) {
  const std::vector<std::uint8_t>& buffer = context.commandBuffer;
  const std::size_t reportEnd =
      std::min<std::size_t>(buffer.size(), context.link.FeatureReportLength());
  if (action == DisplayAction::ReadCursor) {
    exchange.cursor = CursorPosition{buffer[kLengthOffset], buffer[kDataOffset]};
    return;
  }
  // A report that ends at byte 3 gives 0 here, and the exchange then holds an empty text rather
  // than nullopt.
  const std::size_t available = reportEnd > kDataOffset ? reportEnd - kDataOffset : 0;
  // The count comes from the reader and may exceed the report: with a 64-byte report and a count
  // of 200, 60 bytes are taken.
  const std::size_t count = std::min<std::size_t>(buffer[kLengthOffset], available);
  exchange.text = std::string(buffer.begin() + kDataOffset, buffer.begin() + kDataOffset + count);
}

}  // namespace

DisplayCommand DisplayCommand::SetCursor(std::uint8_t row, std::uint8_t column) {
  DisplayCommand command;
  command.action = DisplayAction::SetCursor;
  command.row = row;
  command.column = column;
  return command;
}

DisplayCommand DisplayCommand::WriteText(std::string text) {
  DisplayCommand command;
  command.action = DisplayAction::WriteText;
  command.text = std::move(text);
  return command;
}

DisplayCommand DisplayCommand::ReadCursor() {
  DisplayCommand command;
  command.action = DisplayAction::ReadCursor;
  return command;
}

DisplayCommand DisplayCommand::ReadText() {
  DisplayCommand command;
  command.action = DisplayAction::ReadText;
  return command;
}

DisplayCommand DisplayCommand::Backlight(std::uint8_t flag) {
  DisplayCommand command;
  command.action = DisplayAction::Backlight;
  command.backlight = flag;
  return command;
}

DisplayExchange SendDisplayCommand(CommandContext& context, const DisplayCommand& command) {
  DisplayExchange exchange;
  if (!context.link.EnsureReaderOpen(context.onReaderLost)) {
    // The link's state after the failed check tells the causes apart: still open means that the
    // setup failed, closed that the reader is gone.
    exchange.request = context.link.IsOpen() ? SendResult::SetupFailed : SendResult::ReaderLost;
    return exchange;
  }
  const std::size_t reportLength = context.link.FeatureReportLength();
  if (reportLength == 0) {
    exchange.request = SendResult::NoReportLength;
    return exchange;
  }
  // The shorter of buffer and report decides. Testing before BuildFrame means a refused command
  // leaves the buffer's contents as they were.
  if (std::min<std::size_t>(context.commandBuffer.size(), reportLength) < BytesUsed(command)) {
    exchange.request = SendResult::ReportTooShort;
    return exchange;
  }
  BuildFrame(context.commandBuffer, command);
  exchange.request = SendCommandBuffer(context);
  const bool reads =
      command.action == DisplayAction::ReadCursor || command.action == DisplayAction::ReadText;
  if (exchange.request != SendResult::Sent || !reads) return exchange;

  exchange.answer = ReceiveIntoCommandBuffer(context);
  // On a failed receive the buffer is not interpreted: cursor and text stay nullopt, and answer
  // holds the reason.
  if (*exchange.answer == SendResult::Sent) ReadAnswer(context, command.action, exchange);
  return exchange;
}

}  // namespace protocol
