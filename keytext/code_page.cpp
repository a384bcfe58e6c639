/*
 * Maps between single bytes and characters with one table for 0x80 to 0x9F and equal numbers
 * everywhere else. DecodeByte and EncodeChar hold the whole mapping and the other functions go
 * through them, so the two directions stay inverse as long as no table entry appears twice.
 * Decoding cannot fail, while encoding a text gives up at its first character without a byte.
 */
#include "keytext/code_page.h"

#include <array>

namespace keytext {

namespace {

// Characters of the bytes 0x80 to 0x9F; every other byte stands for the character of its own
// number (ASCII below 0x80, Latin-1 from 0xA0).
constexpr std::array<char32_t, 32> kHighControlsBlock = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

constexpr std::uint8_t kBlockStart = 0x80;
constexpr std::uint8_t kBlockEnd = 0x9F;

}  // namespace

char32_t DecodeByte(std::uint8_t byte) {
  if (byte >= kBlockStart && byte <= kBlockEnd) {
    return kHighControlsBlock[byte - kBlockStart];
  }
  return byte;
}

std::optional<std::uint8_t> EncodeChar(char32_t character) {
  // U+0080 to U+009F must go to the table search, since an equal number does not prove a byte
  // there: U+0081 is found at index 1 and gives 0x81, but U+0080 is in no entry and gives nullopt.
  if (character < kBlockStart || (character > kBlockEnd && character <= 0xFF)) {
    return static_cast<std::uint8_t>(character);
  }
  for (std::size_t i = 0; i < kHighControlsBlock.size(); ++i) {
    if (kHighControlsBlock[i] == character) {
      return static_cast<std::uint8_t>(kBlockStart + i);
    }
  }
  return std::nullopt;
}

bool HasByte(char32_t character) {
  return EncodeChar(character).has_value();
}

std::u32string DecodeText(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    text.push_back(DecodeByte(static_cast<std::uint8_t>(byte)));
  }
  return text;
}

std::optional<std::string> EncodeText(std::u32string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char32_t character : text) {
    const std::optional<std::uint8_t> byte = EncodeChar(character);
    if (!byte) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

}  // namespace keytext
