/*
 * Sends the language table as consecutive frames built in one command buffer, which is cleared
 * once, before the first.
 */
#include "protocol/language_download.h"

#include <algorithm>

namespace protocol {

SendResult SendLanguageTable(CommandContext& context, const keytext::LanguageTable& table) {
  const SendResult begun = BeginCommand(context);
  if (begun != SendResult::Sent) return begun;
  const Frame frame = CommandFrame(context);
  for (int chunk = 0; chunk < kLanguageChunkCount; ++chunk) {
    // Bytes 0 to 2 and the 128 table bytes fill all 131 frame bytes, so no chunk leaves bytes of
    // the one before.
    frame[kReportIdOffset] = 0;
    frame[kGroupOffset] = CMD_LANGUAGE;
    frame[kIndexOffset] = static_cast<std::uint8_t>(chunk);
    std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(chunk * kLanguageChunkLength),
                kLanguageChunkLength, frame.begin() + kLengthOffset);
    const SendResult sent = SendCommandBuffer(context);
    if (sent != SendResult::Sent) return sent;
  }
  return SendResult::Sent;
}

}  // namespace protocol
