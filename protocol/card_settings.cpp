#include "protocol/card_settings.h"

#include <algorithm>

namespace protocol {

std::uint8_t DecodeSelectionByte(int selection) {
  return selection < 0 ? 0 : static_cast<std::uint8_t>(selection);
}

std::uint8_t DecodeCharacterByte(std::string_view text) {
  return text.empty() ? 0 : static_cast<std::uint8_t>(text.front());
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

SendResult SendCardDecode(CommandContext& context, const DecodeParameters& parameters) {
  const SendResult begun = BeginCommand(context);
  if (begun != SendResult::Sent) return begun;
  const Frame frame = CommandFrame(context);
  frame[kGroupOffset] = CMD_CARD_DECODE;
  std::copy(parameters.begin(), parameters.end(), frame.begin() + kLengthOffset);
  return SendCommandBuffer(context);
}

}  // namespace protocol
