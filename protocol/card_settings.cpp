/*
 * Turns the card-output settings into command frames and sends them. Both senders follow the same
 * order: BeginCommand, whose failure is returned at once, then the fields written through the
 * Frame view, then SendCommandBuffer.
 */
#include "protocol/card_settings.h"

#include <algorithm>

namespace protocol {

namespace {

std::uint8_t SelectionByte(int selection) {
  return selection < 0 ? 0 : static_cast<std::uint8_t>(selection);
}

std::uint8_t SentinelByte(const std::string& sentinel) {
  // The cast keeps the bit pattern, so a character above 0x7F is sent unchanged even where char is
  // signed.
  return sentinel.empty() ? 0 : static_cast<std::uint8_t>(sentinel.front());
}

}  // namespace

DecodeParameters DecodeParametersOf(const DecodeSettings& settings) {
  // The order here is the order on the wire: element i lands at offset 3 + i, so outputOrder,
  // element 9, goes to byte 12.
  return {SelectionByte(settings.tk1Mode), SelectionByte(settings.tk2Mode),
          SelectionByte(settings.tk3Mode), SentinelByte(settings.tk1Ss),
          SentinelByte(settings.tk1Es),    SentinelByte(settings.tk2Ss),
          SentinelByte(settings.tk2Es),    SentinelByte(settings.tk3Ss),
          SentinelByte(settings.tk3Es),    SelectionByte(settings.outputOrder)};
}

SendResult SendCardText(CommandContext& context, int index, std::string_view rawText) {
  const SendResult begun = BeginCommand(context);
  if (begun != SendResult::Sent) return begun;
  const Frame frame = CommandFrame(context);
  frame[kGroupOffset] = CMD_CARD_TEXT;
  frame[kIndexOffset] = static_cast<std::uint8_t>(index);
  // This leaves the bytes behind the text alone, so it relies on a buffer cleared beforehand.
  WriteTextField(frame, rawText);
  return SendCommandBuffer(context);
}

SendResult SendCardDecode(CommandContext& context, const DecodeSettings& settings) {
  const SendResult begun = BeginCommand(context);
  if (begun != SendResult::Sent) return begun;
  const Frame frame = CommandFrame(context);
  frame[kGroupOffset] = CMD_CARD_DECODE;
  const DecodeParameters parameters = DecodeParametersOf(settings);
  std::copy(parameters.begin(), parameters.end(), frame.begin() + kLengthOffset);
  return SendCommandBuffer(context);
}

}  // namespace protocol
