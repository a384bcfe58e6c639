#pragma once

// The steps every reader command sender follows: the open check, the report
// length test, the clear of the command buffer, and one set-feature that
// closes the connection when it fails.

#include <cstdint>
#include <functional>
#include <vector>

#include "protocol/command_frame.h"
#include "readerlink/reader_connection.h"

namespace protocol {

// What a sender works with: the reader connection, the one command buffer
// (created by the connect step, one feature report long) and what to do when
// the open check cannot find the reader again.
struct CommandContext {
  readerlink::ReaderLink& link;
  std::vector<std::uint8_t>& commandBuffer;
  std::function<void()> onReaderLost;
};

enum class SendResult {
  Sent,            // every report of the sender was accepted
  Refused,         // a request failed; the connection has been closed
  ReaderLost,      // the open check found no reader (onReaderLost has run)
  SetupFailed,     // the open check found the reader, but the connection's set-up had failed
  NoReportLength,  // the reader reports a feature report length of 0
  ReportTooShort,  // the reader's feature reports cannot hold a 131-byte frame
  BufferTooShort,  // the command buffer is shorter than the reader's feature reports
  ReportTooLong,   // the reader's feature reports are longer than a read-back store row
};

// Steps 1 to 3, once per sender: the open check, the length tests, the clear.
// Sent means the sender may build its frame in CommandFrame(context).
SendResult BeginCommand(CommandContext& context);

// Steps 2 and 3 alone, for a sender that knows the connection is open: the
// length tests and the clear.
SendResult PrepareCommandBuffer(CommandContext& context);

// The frame at the start of the command buffer; valid after BeginCommand
// returned Sent.
Frame CommandFrame(CommandContext& context);

// Steps 5 and 6: one set-feature with the whole command buffer, one feature
// report long. When it fails the connection is closed and the result is
// Refused.
SendResult SendCommandBuffer(CommandContext& context);

// One get-feature into the command buffer, one feature report long: the
// reader's answer replaces the buffer's first bytes, report ID included. When
// it fails the connection is closed and the result is Refused.
SendResult ReceiveIntoCommandBuffer(CommandContext& context);

}  // namespace protocol
