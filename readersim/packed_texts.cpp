/*
 * Keeps length-prefixed texts in one byte vector. A text's place depends on the lengths before it,
 * so Unpack walks the image from the front, and both Text and Store go through it. Store rebuilds
 * the whole image, whereas RestoreBlock copies raw bytes without looking at the lengths in them,
 * which is why Unpack has to cope with an image that makes no sense yet.
 */
#include "readersim/packed_texts.h"

#include <algorithm>

namespace readersim {

namespace {
// The most one length byte can count.
constexpr std::size_t kMaxPackedLength = 255;
}  // namespace

PackedTextMemory::PackedTextMemory(int textCount, int blockCount, std::size_t blockLength)
    : textCount_(textCount),
      blockLength_(blockLength),
      memory_(static_cast<std::size_t>(blockCount) * blockLength, 0) {}

std::vector<std::string> PackedTextMemory::Unpack() const {
  std::vector<std::string> texts(static_cast<std::size_t>(textCount_));
  std::size_t position = 0;
  for (auto& text : texts) {
    if (position >= memory_.size()) break;
    const std::size_t length = memory_[position++];
    // A length of 200 with 50 bytes left gives a text of 50; the position then equals the memory
    // size and the loop ends.
    const std::size_t available = std::min(length, memory_.size() - position);
    text.assign(memory_.begin() + static_cast<std::ptrdiff_t>(position),
                memory_.begin() + static_cast<std::ptrdiff_t>(position + available));
    position += available;
  }
  return texts;
}

std::string PackedTextMemory::Text(int index) const {
  return Unpack().at(static_cast<std::size_t>(index));
}

bool PackedTextMemory::Store(int index, std::string_view text) {
  if (text.size() > kMaxPackedLength) return false;
  std::vector<std::string> texts = Unpack();
  texts.at(static_cast<std::size_t>(index)).assign(text);

  std::size_t needed = 0;
  // The sum must be known before the fill below wipes the image. An empty text still costs its
  // length byte.
  for (const auto& each : texts) needed += 1 + each.size();
  if (needed > memory_.size()) return false;

  std::fill(memory_.begin(), memory_.end(), std::uint8_t{0});
  std::size_t position = 0;
  for (const auto& each : texts) {
    memory_[position++] = static_cast<std::uint8_t>(each.size());
    std::copy(each.begin(), each.end(), memory_.begin() + static_cast<std::ptrdiff_t>(position));
    position += each.size();
  }
  return true;
}

std::span<const std::uint8_t> PackedTextMemory::Block(int block) const {
  return std::span<const std::uint8_t>(memory_).subspan(
      static_cast<std::size_t>(block) * blockLength_, blockLength_);
}

bool PackedTextMemory::RestoreBlock(int block, std::span<const std::uint8_t> bytes) {
  if (block < 0 || block >= BlockCount() || bytes.size() != blockLength_) return false;
  std::copy(bytes.begin(), bytes.end(),
            memory_.begin() +
                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(block) * blockLength_));
  return true;
}

}  // namespace readersim
