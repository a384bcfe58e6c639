#include "typing/key_table.h"

#include <gtest/gtest.h>

#include <set>

namespace typing {
namespace {

TEST(KeyTableTest, UsagesAreSortedAndEachOnce) {
  const std::span<const KeyRow> table = KeyTable();
  for (std::size_t at = 1; at < table.size(); ++at) {
    EXPECT_LT(table[at - 1].usage, table[at].usage) << at;
  }
}

TEST(KeyTableTest, KeysAreThoseOfTheInputLayerAndThePc) {
  struct Case {
    std::uint8_t usage;
    std::uint16_t evdev;
    std::uint16_t scanCode;
  };
  // KEY_A, KEY_Z, KEY_1, KEY_0, KEY_ENTER, KEY_SPACE, KEY_GRAVE, KEY_102ND, KEY_RIGHTALT.
  const Case cases[] = {{0x04, 30, 0x1E}, {0x1D, 44, 0x2C}, {0x1E, 2, 0x02},
                        {0x27, 11, 0x0B}, {0x28, 28, 0x1C}, {0x2C, 57, 0x39},
                        {0x35, 41, 0x29}, {0x64, 86, 0x56}, {0xE6, 100, 0xE038}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.usage});
    const std::optional<KeyRow> row = KeyOfUsage(c.usage);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->evdev, c.evdev);
    EXPECT_EQ(row->scanCode, c.scanCode);
  }
}

TEST(KeyTableTest, UsagesThatNoKeySendsHaveNoRow) {
  for (const std::uint8_t usage : {0, 1, 2, 3, 0xA5, 0xDF, 0xE8, 0xFF}) {
    EXPECT_FALSE(KeyOfUsage(usage)) << int{usage};
  }
}

TEST(KeyTableTest, EveryModifierBitHasItsKey) {
  for (int bit = 0; bit < 8; ++bit) EXPECT_TRUE(KeyOfUsage(static_cast<std::uint8_t>(0xE0 + bit)));
}

// The capture turns the host's codes back into usages through the same table.
TEST(KeyTableTest, EveryKeyComesBackFromItsCodes) {
  for (const KeyRow& row : KeyTable()) {
    SCOPED_TRACE(int{row.usage});
    // The non-US # key shares its code with \ on both platforms.
    const std::uint8_t usage = row.usage == 0x32 ? 0x31 : row.usage;
    EXPECT_EQ(UsageOfEvdev(row.evdev), usage);
    if (row.scanCode != 0) {
      EXPECT_EQ(UsageOfScanCode(row.scanCode), usage);
    }
  }
  EXPECT_FALSE(UsageOfEvdev(0));    // KEY_RESERVED
  EXPECT_FALSE(UsageOfEvdev(240));  // KEY_UNKNOWN
  EXPECT_FALSE(UsageOfScanCode(0));
}

}  // namespace
}  // namespace typing
