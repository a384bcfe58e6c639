#include "readersim/key_typing.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace readersim {
namespace {

using Table = std::array<std::uint8_t, kLanguageTableLength>;

KeyboardReport Down(std::uint8_t modifiers, std::uint8_t usage) {
  return {modifiers, 0, usage, 0, 0, 0, 0, 0};
}

const KeyboardReport kUp{};

// A table giving code `code` the entry (modifier, usage), every other code none.
Table OneEntry(std::uint8_t code, std::uint8_t modifier, std::uint8_t usage) {
  Table table{};
  table[2 * code] = modifier;
  table[2 * code + 1] = usage;
  return table;
}

struct EntryCase {
  const char* name;
  std::uint8_t modifier;
  std::uint8_t usage;
  std::vector<KeyboardReport> reports;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyTypingEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(KeyTypingEntryTest, EachEntryTypesItsKeysWithAKeyUpAfterEach) {
  const EntryCase& c = GetParam();
  EXPECT_EQ(KeyReportsFor("q", OneEntry('q', c.modifier, c.usage)), c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, KeyTypingEntryTest,
    ::testing::Values(
        EntryCase{"key alone", 0, 20, {Down(0x00, 20), kUp}},
        EntryCase{"shift", 1, 4, {Down(0x02, 4), kUp}},
        EntryCase{"altgr is the right alt key", 6, 20, {Down(0x40, 20), kUp}},
        EntryCase{"dead key then space", 16, 53, {Down(0x00, 53), kUp, Down(0x00, 44), kUp}},
        EntryCase{"shift dead key then space", 17, 46, {Down(0x02, 46), kUp, Down(0x00, 44), kUp}},
        EntryCase{"a code of no meaning types the key alone", 2, 30, {Down(0x00, 30), kUp}},
        EntryCase{"code 255 types the key alone", 255, 30, {Down(0x00, 30), kUp}},
        EntryCase{"usage 0 types nothing", 0, 0, {}},
        EntryCase{"usage 0 types nothing whatever the modifier", 17, 0, {}}));

TEST(KeyTypingTest, TypesEveryByteInOrderAndSkipsThoseWithoutAKey) {
  Table table{};
  table[2 * 'A'] = 1;
  table[2 * 'A' + 1] = 4;
  table[2 * 'b' + 1] = 5;
  table[2 * '\r' + 1] = 40;
  // Line feed keeps the entry 0, 0: CR LF types Enter once.
  EXPECT_EQ(KeyReportsFor("Ab\r\nA", table),
            (std::vector<KeyboardReport>{Down(0x02, 4), kUp, Down(0, 5), kUp, Down(0, 40), kUp,
                                         Down(0x02, 4), kUp}));
  EXPECT_TRUE(KeyReportsFor("", table).empty());
}

TEST(KeyTypingTest, BytesAbove127TakeTheirEntriesFromTheTablesUpperHalf) {
  EXPECT_EQ(KeyReportsFor(std::string(1, '\xFF'), OneEntry(0xFF, 1, 7)),
            (std::vector<KeyboardReport>{Down(0x02, 7), kUp}));
  EXPECT_EQ(KeyReportsFor(std::string(1, '\x80'), OneEntry(0x80, 0, 9)),
            (std::vector<KeyboardReport>{Down(0, 9), kUp}));
}

}  // namespace
}  // namespace readersim
