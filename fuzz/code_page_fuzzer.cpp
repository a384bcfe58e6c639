// The code page: every byte string decodes and encodes back to itself, and every text the code
// page can carry encodes and decodes back to itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "keytext/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u32string text = keytext::DecodeText(bytes);
  fuzz::Require(text.size() == bytes.size(), "a byte decoded to other than one character");
  const std::optional<std::string> encoded = keytext::EncodeText(text);
  fuzz::Require(encoded.has_value(), "a decoded byte string cannot be encoded");
  fuzz::Require(*encoded == bytes, "a byte string does not round-trip the code page");

  // The same input read as characters (four bytes each).
  std::u32string characters;
  for (std::size_t at = 0; at + 4 <= size; at += 4) {
    characters.push_back(static_cast<char32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                               static_cast<std::uint32_t>(data[at + 3]) << 24));
  }
  const std::optional<std::string> characterBytes = keytext::EncodeText(characters);
  bool everyCharacterHasByte = true;
  for (const char32_t character : characters) everyCharacterHasByte &= keytext::HasByte(character);
  fuzz::Require(characterBytes.has_value() == everyCharacterHasByte,
                "EncodeText and HasByte disagree");
  if (characterBytes) {
    fuzz::Require(keytext::DecodeText(*characterBytes) == characters,
                  "an encodable text does not round-trip the code page");
  }
  return 0;
}
