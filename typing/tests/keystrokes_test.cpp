/*
 * Checks how bytes become key presses: KeysOfByte handles one byte with a language table,
 * Keystrokes a whole text, and PressesOf joins the results into one list of presses. The fixture
 * supplies an English and a German table, filled afresh for each test. A table holds two entries
 * per byte, the modifier code at 2 * byte and the usage at 2 * byte + 1.
 */
#include "typing/keystrokes.h"

#include <gtest/gtest.h>

#include "keytext/key_token.h"

namespace typing {
namespace {

class KeystrokesTest : public ::testing::Test {
 protected:
  KeystrokesTest() { keytext::FillLanguageTables(english_, german_); }
  keytext::LanguageTable english_{};
  keytext::LanguageTable german_{};
};

TEST_F(KeystrokesTest, EachModifierCodeGivesItsPresses) {
  struct Case {
    char byte;
    bool german;
    EntryKind kind;
    std::vector<KeyPress> presses;
  };
  // A dead key gives two presses, and the closing Space carries no modifier even when the dead key
  // needs Shift: the German "`" is Shift with usage 46, then a bare Space.
  const std::vector<Case> cases = {
      {'a', false, EntryKind::Key, {{0, 4}}},
      {'A', false, EntryKind::ShiftKey, {{kLeftShift, 4}}},
      {'@', true, EntryKind::AltGrKey, {{kRightAlt, 20}}},
      {'^', true, EntryKind::DeadKey, {{0, 53}, {0, kUsageSpacebar}}},
      {'`', true, EntryKind::ShiftDeadKey, {{kLeftShift, 46}, {0, kUsageSpacebar}}},
      {'\n', false, EntryKind::NoKey, {}},
      {'\r', true, EntryKind::Key, {{0, 40}}},
      {'\x7F', false, EntryKind::NoKey, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    const ByteKeys keys =
        KeysOfByte(static_cast<std::uint8_t>(c.byte), c.german ? german_ : english_);
    EXPECT_EQ(keys.kind, c.kind);
    EXPECT_EQ(keys.presses, c.presses);
  }
}

TEST_F(KeystrokesTest, AModifierCodeOfTheReadersOwnIsTheKeyAloneMarked) {
  keytext::LanguageTable table{};
  // 'x' is 120, so its modifier code goes to entry 240 and its usage to entry 241.
  table[2 * 'x'] = 4;  // a code a key code file may hold: the reader decides what it means
  table[2 * 'x' + 1] = 27;
  const ByteKeys keys = KeysOfByte('x', table);
  EXPECT_EQ(keys.kind, EntryKind::ReaderDecides);
  EXPECT_EQ(keys.modifierCode, 4);
  EXPECT_EQ(keys.presses, (std::vector<KeyPress>{{0, 27}}));
  // Any modifier code with usage 0 is no key.
  table[2 * 'x' + 1] = 0;
  EXPECT_EQ(KeysOfByte('x', table).kind, EntryKind::NoKey);
}

TEST_F(KeystrokesTest, ATextIsTypedByteForByteAsTheReaderHoldsIt) {
  // "<CR>" is CR LF, the LF without a key; a control-code token stays six characters.
  const std::string raw = keytext::ConvertEditBox("A<CR><0x1B>");
  const std::vector<ByteKeys> keys = Keystrokes(raw, english_);
  // One entry for "A", two for "<CR>" and six for "<0x1B>"; the indexing below relies on this
  // size.
  ASSERT_EQ(keys.size(), 9u);
  EXPECT_EQ(keys[1].code, 13);
  EXPECT_EQ(keys[2].kind, EntryKind::NoKey);
  EXPECT_EQ(keys[3].code, '<');
  // Nine bytes give eight presses, because the LF adds none.
  EXPECT_EQ(PressesOf(keys), (std::vector<KeyPress>{{kLeftShift, 4},
                                                    {0, 40},
                                                    {kLeftShift, 54},
                                                    {0, 39},
                                                    {0, 27},
                                                    {0, 30},
                                                    {kLeftShift, 5},
                                                    {kLeftShift, 55}}));
}

TEST_F(KeystrokesTest, BytesAboveTheTablesCharactersHaveNoKey) {
  // Where char is signed these bytes are negative (0xE9 is -23), so they also exercise the step to
  // an unsigned code.
  const std::vector<ByteKeys> keys = Keystrokes("\xE9\xFF", german_);
  EXPECT_EQ(keys[0].kind, EntryKind::NoKey);
  EXPECT_EQ(keys[1].kind, EntryKind::NoKey);
  EXPECT_TRUE(PressesOf(keys).empty());
}

}  // namespace
}  // namespace typing
