#include "cli/terminal_text.h"

#include <climits>
#include <cstdio>
#include <cuchar>
#include <cwchar>

#include "keytext/code_page.h"

namespace cli {

namespace {

std::string CharacterName(char32_t character) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  return code;
}

}  // namespace

std::optional<std::string> ToReaderCodePage(std::string_view argument, std::string& problem) {
  std::string bytes;
  std::mbstate_t state{};
  std::size_t position = 0;
  while (position < argument.size()) {
    char32_t character = 0;
    const std::size_t length =
        std::mbrtoc32(&character, argument.data() + position, argument.size() - position, &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      problem = "\"" + std::string(argument) + "\" is not valid text in the terminal's encoding (" +
                TerminalEncodingName() + ") from its byte " + std::to_string(position + 1) + " on.";
      return std::nullopt;
    }
    // A NUL character is read as length 0 yet takes one byte; -3 gives a character without
    // taking any.
    if (length != static_cast<std::size_t>(-3)) position += length == 0 ? 1 : length;
    const std::optional<std::uint8_t> byte = keytext::EncodeChar(character);
    if (!byte) {
      problem = "the character " + CharacterName(character) + " of \"" + std::string(argument) +
                "\" has no byte in the reader's code page (Windows-1252).";
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

std::string FromReaderCodePage(std::string_view bytes) {
  std::string text;
  std::mbstate_t state{};
  for (const char byte : bytes) {
    char form[MB_LEN_MAX];
    const std::size_t length =
        std::c32rtomb(form, keytext::DecodeByte(static_cast<std::uint8_t>(byte)), &state);
    if (length == static_cast<std::size_t>(-1)) {
      text += '?';
      // A failed conversion leaves the state unspecified, so the next byte starts from a fresh
      // one.
      state = std::mbstate_t{};
    } else {
      text.append(form, length);
    }
  }
  return text;
}

std::string WithReaderLineBreaks(std::string_view text) {
  std::string converted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is, and so does a CR without an LF.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
    converted += text[i];
  }
  return converted;
}

}  // namespace cli
