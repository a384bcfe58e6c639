#pragma once

// The single-byte code page in which the program keeps and sends every text: Windows-1252, with
// the five bytes that code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) standing for the
// C1 control characters of the same number, so that every byte value decodes and encodes back to
// itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keytext {

// The character that a byte stands for.
char32_t DecodeByte(std::uint8_t byte);

// The byte that stands for a character, or nullopt when the code page has none for it.
std::optional<std::uint8_t> EncodeChar(char32_t character);

// True when the code page has a byte for the character.
bool HasByte(char32_t character);

// Decodes a byte string character by character.
std::u32string DecodeText(std::string_view bytes);

// Encodes a text, or nullopt when any of its characters has no byte.
std::optional<std::string> EncodeText(std::u32string_view text);

}  // namespace keytext
