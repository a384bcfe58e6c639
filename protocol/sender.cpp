/*
 * Holds the shared path of a command: check the connection, test the lengths, clear the buffer,
 * then exchange whole feature reports. A refused set-feature or get-feature closes the connection,
 * so the next BeginCommand starts with a reader that has to be reopened.
 */
#include "protocol/sender.h"

#include <span>

namespace protocol {

namespace {
// Whether the buffer can carry one whole feature report of the open reader.
bool BufferHoldsReport(const CommandContext& context) {
  return context.commandBuffer.size() >= context.link.FeatureReportLength();
}
}  // namespace

SendResult BeginCommand(CommandContext& context) {
  if (!context.link.EnsureReaderOpen(context.onReaderLost)) {
    // The check failed either way; a link that is still open tells a failed set-up from a missing
    // reader.
    return context.link.IsOpen() ? SendResult::SetupFailed : SendResult::ReaderLost;
  }
  return PrepareCommandBuffer(context);
}

SendResult PrepareCommandBuffer(CommandContext& context) {
  const std::size_t length = context.link.FeatureReportLength();
  if (length == 0) return SendResult::NoReportLength;
  if (length < kFrameLength) return SendResult::ReportTooShort;
  // Tested before the clear, so a failed test leaves the buffer's contents alone.
  if (!BufferHoldsReport(context)) return SendResult::BufferTooShort;
  ClearCommandBuffer(context.commandBuffer);
  return SendResult::Sent;
}

Frame CommandFrame(CommandContext& context) {
  return Frame(context.commandBuffer.data(), kFrameLength);
}

SendResult SendCommandBuffer(CommandContext& context) {
  // The span below takes its length from the reader, not from the buffer, so a shorter buffer
  // would be read past its end. This result leaves the connection open.
  if (!BufferHoldsReport(context)) return SendResult::BufferTooShort;
  const std::span<const std::uint8_t> report(context.commandBuffer.data(),
                                             context.link.FeatureReportLength());
  if (context.link.SetFeature(report)) return SendResult::Sent;
  context.link.CloseReader();
  return SendResult::Refused;
}

SendResult ReceiveIntoCommandBuffer(CommandContext& context) {
  if (!BufferHoldsReport(context)) return SendResult::BufferTooShort;
  const std::span<std::uint8_t> report(context.commandBuffer.data(),
                                       context.link.FeatureReportLength());
  if (context.link.GetFeature(report)) return SendResult::Sent;
  context.link.CloseReader();
  return SendResult::Refused;
}

}  // namespace protocol
