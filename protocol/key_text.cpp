/*
 * Writes one key text frame into a freshly cleared command buffer and sends it; a failed open
 * check or length test returns before anything is sent.
 */
#include "protocol/key_text.h"

namespace protocol {

SendResult SendKeyText(CommandContext& context, KeyLayer layer, std::uint8_t key,
                       std::string_view text) {
  const SendResult begun = BeginCommand(context);
  if (begun != SendResult::Sent) return begun;
  const Frame frame = CommandFrame(context);
  frame[kGroupOffset] = layer == KeyLayer::Upper ? CMD_KEY_UP : CMD_KEY_DOWN;
  frame[kIndexOffset] = key;
  WriteTextField(frame, text);
  return SendCommandBuffer(context);
}

}  // namespace protocol
