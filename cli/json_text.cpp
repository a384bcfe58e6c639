#include "cli/json_text.h"

#include <cstdio>
#include <cuchar>
#include <cwchar>

#include "keytext/code_page.h"

namespace cli {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendEscape(std::string& json, unsigned unit) {
  // Six characters and the terminator fit, since callers pass at most 0xFFFF and so get exactly
  // four digits.
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", unit);
  json += escape;
}

void AppendCharacter(std::string& json, char32_t character) {
  switch (character) {
    case '"':
      json += "\\\"";
      return;
    case '\\':
      json += "\\\\";
      return;
    case '\n':
      json += "\\n";
      return;
    case '\r':
      json += "\\r";
      return;
    case '\t':
      json += "\\t";
      return;
    default:
      break;
  }
  if (character >= 0x20 && character < 0x7F) {
    json.push_back(static_cast<char>(character));
  } else if (character < 0x10000) {
    AppendEscape(json, static_cast<unsigned>(character));
  } else if (character <= 0x10FFFF) {
    const char32_t offset = character - 0x10000;
    AppendEscape(json, static_cast<unsigned>(0xD800 + (offset >> 10)));
    AppendEscape(json, static_cast<unsigned>(0xDC00 + (offset & 0x3FF)));
  } else {
    AppendEscape(json, static_cast<unsigned>(kReplacement));
  }
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  std::mbstate_t state{};
  std::size_t position = 0;
  while (position < text.size()) {
    char32_t character = 0;
    const std::size_t length =
        std::mbrtoc32(&character, text.data() + position, text.size() - position, &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      // Not a character of the encoding, or cut off at the end: one byte is skipped.
      AppendCharacter(json, kReplacement);
      // After an error the conversion state is unspecified, so decoding restarts from the initial
      // state at the next byte.
      state = std::mbstate_t{};
      ++position;
      continue;
    }
    // A NUL character is read as length 0 yet takes one byte; -3 gives a character without
    // taking any.
    if (length != static_cast<std::size_t>(-3)) position += length == 0 ? 1 : length;
    AppendCharacter(json, character);
  }
  return json + "\"";
}

std::string JsonUnicodeString(std::u32string_view text) {
  std::string json = "\"";
  for (const char32_t character : text) AppendCharacter(json, character);
  return json + "\"";
}

std::string JsonCodePageString(std::string_view bytes) {
  std::string json = "\"";
  for (const char byte : bytes) {
    // Where char is signed, byte 0xE9 would be -23 without the cast.
    AppendCharacter(json, keytext::DecodeByte(static_cast<std::uint8_t>(byte)));
  }
  return json + "\"";
}

std::string JsonList(const std::vector<std::string>& values) {
  std::string json = "[";
  for (const std::string& value : values) json += (json.size() > 1 ? ", " : "") + value;
  return json + "]";
}

}  // namespace cli
