#include "typing/host_typing.h"

#include "keytext/code_page.h"

namespace typing {

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

}  // namespace

char32_t ExpectedCharacter(std::uint8_t code) {
  return keytext::DecodeByte(code);
}

std::vector<TypedByte> TypeOnHost(std::span<const ByteKeys> keys, HostLayout& layout) {
  const std::vector<KeyPress> presses = PressesOf(keys);
  const std::vector<TypedKey> results = layout.Type(presses);
  std::vector<TypedByte> bytes;
  bytes.reserve(keys.size());
  std::size_t next = 0;
  for (std::size_t at = 0; at < keys.size(); ++at) {
    TypedByte byte{keys[at], {}, KeyEffect::Nothing, false};
    for (std::size_t press = 0; press < keys[at].presses.size(); ++press, ++next) {
      byte.typed += results[next].text;
      byte.effect = results[next].effect;
    }
    const bool lineFeedOfBreak = keys[at].code == kLineFeed && keys[at].kind == EntryKind::NoKey &&
                                 at > 0 && keys[at - 1].code == kCarriageReturn;
    byte.right =
        lineFeedOfBreak || byte.typed == std::u32string(1, ExpectedCharacter(byte.keys.code));
    bytes.push_back(std::move(byte));
  }
  return bytes;
}

std::u32string TextOf(std::span<const TypedKey> typed) {
  std::u32string text;
  for (const TypedKey& key : typed) text += key.text;
  return text;
}

std::vector<std::uint8_t> CheckedCodes(const keytext::LanguageTable& table) {
  std::vector<std::uint8_t> codes;
  for (int code = 0; code <= 0xFF; ++code) {
    const bool printable = code >= 0x20 && code <= 0x7E;
    if (printable || table[2 * static_cast<std::size_t>(code) + 1] != 0) {
      codes.push_back(static_cast<std::uint8_t>(code));
    }
  }
  return codes;
}

std::vector<TypedByte> CheckTable(const keytext::LanguageTable& table, HostLayout& layout) {
  std::vector<TypedByte> wrong;
  for (const std::uint8_t code : CheckedCodes(table)) {
    const ByteKeys keys[] = {KeysOfByte(code, table)};
    std::vector<TypedByte> typed = TypeOnHost(keys, layout);
    if (!typed.front().right) wrong.push_back(std::move(typed.front()));
  }
  return wrong;
}

}  // namespace typing
