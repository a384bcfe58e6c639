#pragma once

// A run of texts packed back to back into a fixed number of memory blocks,
// the way the reader keeps its card texts and its key texts: for text 0, 1,
// 2, ... in order one length byte followed by that many text bytes, zeros
// after the last text. Packing instead of fixed slots lets a few long texts
// share the memory that the many short or empty ones leave free.
//
// The memory image itself is the state: a text is whatever the image holds,
// so restoring every block byte for byte restores every text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace readersim {

class PackedTextMemory {
 public:
  PackedTextMemory(int textCount, int blockCount, std::size_t blockLength);

  int TextCount() const { return textCount_; }
  int BlockCount() const { return static_cast<int>(memory_.size() / blockLength_); }

  // The text at `index`. An image restored only in part can hold a length
  // that runs past the end; the text then ends with the memory and the texts
  // after it are empty.
  std::string Text(int index) const;

  // Replaces one text and packs the memory again. False, with the memory
  // unchanged, when the text is longer than a length byte can count or all
  // the texts together would no longer fit.
  bool Store(int index, std::string_view text);

  // Block `block`, 0 to BlockCount() - 1.
  std::span<const std::uint8_t> Block(int block) const;
  // Overwrites one block with `bytes`. False, with the memory unchanged, when
  // there is no such block or `bytes` is not exactly one block long.
  bool RestoreBlock(int block, std::span<const std::uint8_t> bytes);

 private:
  std::vector<std::string> Unpack() const;

  int textCount_;
  std::size_t blockLength_;
  std::vector<std::uint8_t> memory_;
};

}  // namespace readersim
