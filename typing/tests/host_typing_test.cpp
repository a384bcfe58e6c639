// The keystroke model and a host's results put together, on a layout of the test's own: which
// byte a host's character belongs to, and what counts as right.

#include "typing/host_typing.h"

#include <gtest/gtest.h>

#include <map>

namespace typing {
namespace {

// Types a usage's character from a map; usage 53 is a dead key that combines with Space into
// "^" and with nothing else.
class MapLayout : public HostLayout {
 public:
  const std::string& Name() const override { return name_; }
  std::vector<TypedKey> Type(std::span<const KeyPress> presses) override {
    std::vector<TypedKey> typed;
    bool dead = false;
    for (const KeyPress& press : presses) {
      if (press.usage == 53) {
        dead = true;
        typed.push_back({{}, KeyEffect::DeadKey});
        continue;
      }
      const auto found = characters_.find(press.usage);
      if (found == characters_.end()) {
        typed.push_back({{}, KeyEffect::NoSuchKey});
      } else if (dead) {
        typed.push_back(press.usage == kUsageSpacebar ? TypedKey{U"^", KeyEffect::Composed}
                                                      : TypedKey{{}, KeyEffect::NotCombined});
      } else {
        const char32_t shifted =
            (press.modifiers & kLeftShift) ? found->second - 32 : found->second;
        typed.push_back({std::u32string(1, shifted), KeyEffect::Typed});
      }
      dead = false;
    }
    return typed;
  }

 private:
  std::string name_ = "map";
  std::map<std::uint8_t, char32_t> characters_ = {{4, U'a'}, {5, U'b'}, {40, U'\r'}, {44, U' '}};
};

keytext::LanguageTable TestTable() {
  keytext::LanguageTable table{};
  const auto set = [&table](char c, std::uint8_t modifier, std::uint8_t usage) {
    table[2 * static_cast<std::uint8_t>(c)] = modifier;
    table[2 * static_cast<std::uint8_t>(c) + 1] = usage;
  };
  set('a', 0, 4);
  set('B', 1, 5);
  set('^', 16, 53);
  set('~', 0, 53);
  set('\r', 0, 40);
  set(' ', 0, 44);
  return table;
}

TEST(HostTypingTest, EachByteGetsTheCharactersOfItsOwnPresses) {
  MapLayout layout;
  const std::vector<ByteKeys> keys = Keystrokes("a^B\r\n", TestTable());
  const std::vector<TypedByte> typed = TypeOnHost(keys, layout);
  ASSERT_EQ(typed.size(), 5u);
  EXPECT_EQ(typed[0].typed, U"a");
  EXPECT_TRUE(typed[0].right);
  // The dead key and its Space are one byte's presses.
  EXPECT_EQ(typed[1].typed, U"^");
  EXPECT_EQ(typed[1].effect, KeyEffect::Composed);
  EXPECT_TRUE(typed[1].right);
  EXPECT_EQ(typed[2].typed, U"B");
  EXPECT_TRUE(typed[3].right);
  // The LF of CR LF has no key and is right: Enter made the line break.
  EXPECT_EQ(typed[4].keys.kind, EntryKind::NoKey);
  EXPECT_TRUE(typed[4].right);
}

TEST(HostTypingTest, ADeadKeyWithoutItsSpaceSwallowsTheNextCharacter) {
  MapLayout layout;
  const std::vector<TypedByte> typed = TypeOnHost(Keystrokes("~a", TestTable()), layout);
  EXPECT_EQ(typed[0].effect, KeyEffect::DeadKey);
  EXPECT_FALSE(typed[0].right);
  EXPECT_EQ(typed[1].effect, KeyEffect::NotCombined);
  EXPECT_EQ(typed[1].typed, U"");
  EXPECT_FALSE(typed[1].right);
}

TEST(HostTypingTest, AnLfWithoutItsCrAndAByteWithoutAKeyAreWrong) {
  MapLayout layout;
  const std::vector<TypedByte> typed = TypeOnHost(Keystrokes("\na\xE9", TestTable()), layout);
  EXPECT_FALSE(typed[0].right);
  EXPECT_TRUE(typed[1].right);
  EXPECT_FALSE(typed[2].right);
  EXPECT_EQ(typed[2].typed, U"");
}

TEST(HostTypingTest, TheCheckCoversThePrintableCharactersAndEveryKeyedCode) {
  const std::vector<std::uint8_t> codes = CheckedCodes(TestTable());
  // 95 printable characters and CR.
  EXPECT_EQ(codes.size(), 96u);
  EXPECT_EQ(codes.front(), 13);
  MapLayout layout;
  const std::vector<TypedByte> wrong = CheckTable(TestTable(), layout);
  // Right: a, B, ^, space, CR; every other printable character has no key, and "~" is a dead
  // key alone.
  EXPECT_EQ(wrong.size(), 96u - 5u);
  const auto tilde = std::find_if(wrong.begin(), wrong.end(),
                                  [](const TypedByte& byte) { return byte.keys.code == '~'; });
  ASSERT_NE(tilde, wrong.end());
  EXPECT_EQ(tilde->effect, KeyEffect::DeadKey);
}

}  // namespace
}  // namespace typing
