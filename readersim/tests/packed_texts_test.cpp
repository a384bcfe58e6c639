/*
 * Checks how texts are packed into fixed blocks, each as a length byte followed by its characters,
 * and that refused writes change nothing.
 */
#include "readersim/packed_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace readersim {
namespace {

TEST(PackedTextMemoryTest, RefusesWhatItCannotHoldAndKeepsItsMemory) {
  PackedTextMemory memory(3, 4, 128);
  ASSERT_TRUE(memory.Store(1, "kept"));

  // One length byte counts at most 255.
  EXPECT_FALSE(memory.Store(0, std::string(256, 'x')));
  const std::vector<std::uint8_t> block(128, 7);
  EXPECT_FALSE(memory.RestoreBlock(4, block));
  EXPECT_FALSE(memory.RestoreBlock(-1, block));
  EXPECT_FALSE(memory.RestoreBlock(0, std::span(block).first(127)));

  EXPECT_EQ(memory.Text(0), "");
  EXPECT_EQ(memory.Text(1), "kept");
  // Text 0 is empty, so its length byte is 0 and text 1's length follows at once.
  EXPECT_EQ(memory.Block(0)[0], 0);
  EXPECT_EQ(memory.Block(0)[1], 4);
}

TEST(PackedTextMemoryTest, ATextMayCrossBlockBorders) {
  PackedTextMemory memory(2, 2, 128);
  ASSERT_TRUE(memory.Store(0, std::string(200, 'a')));
  ASSERT_TRUE(memory.Store(1, std::string(54, 'b')));  // 1 + 200 + 1 + 54 = 256
  EXPECT_FALSE(memory.Store(1, std::string(55, 'b')));
  // Offset 255, the last byte: a 55th character would need a 257th.
  EXPECT_EQ(memory.Block(1)[127], 'b');
  EXPECT_EQ(memory.Text(1), std::string(54, 'b'));
}

}  // namespace
}  // namespace readersim
