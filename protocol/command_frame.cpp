/*
 * Clears the command buffer and writes length-prefixed text into a frame.
 */
#include "protocol/command_frame.h"

#include <algorithm>

namespace protocol {

void ClearCommandBuffer(std::span<std::uint8_t> commandBuffer) {
  std::fill_n(commandBuffer.begin(), std::min(commandBuffer.size(), kFrameLength), std::uint8_t{0});
}

void WriteTextField(Frame frame, std::string_view text) {
  // Of 200 characters 127 are kept, the last landing at 4 + 126 = 130.
  const std::size_t count = std::min(text.size(), kMaxTextLength);
  frame[kLengthOffset] = static_cast<std::uint8_t>(count);
  std::copy_n(text.begin(), count, frame.begin() + kDataOffset);
}

}  // namespace protocol
