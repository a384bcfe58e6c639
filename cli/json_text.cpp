#include "cli/json_text.h"

#include <cuchar>
#include <cwchar>

#include "keytext/code_page.h"

namespace cli {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& utf8, char32_t character) {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
    character = kReplacement;
  }
  if (character < 0x80) {
    utf8.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    utf8.push_back(static_cast<char>(0xC0 | (character >> 6)));
    utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    utf8.push_back(static_cast<char>(0xE0 | (character >> 12)));
    utf8.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    utf8.push_back(static_cast<char>(0xF0 | (character >> 18)));
    utf8.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

}  // namespace

std::string JsonText(std::string_view text) {
  std::string utf8;
  std::mbstate_t state{};
  std::size_t position = 0;
  while (position < text.size()) {
    char32_t character = 0;
    const std::size_t length =
        std::mbrtoc32(&character, text.data() + position, text.size() - position, &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      // Not a character of the encoding, or cut off at the end: one byte is skipped.
      AppendUtf8(utf8, kReplacement);
      state = std::mbstate_t{};
      ++position;
      continue;
    }
    // A NUL character is read as length 0 yet takes one byte; -3 gives a character without
    // taking any.
    if (length != static_cast<std::size_t>(-3)) position += length == 0 ? 1 : length;
    AppendUtf8(utf8, character);
  }
  return utf8;
}

std::string JsonUnicodeText(std::u32string_view text) {
  std::string utf8;
  for (const char32_t character : text) AppendUtf8(utf8, character);
  return utf8;
}

std::string JsonCodePageText(std::string_view bytes) {
  std::string utf8;
  for (const char byte : bytes) {
    AppendUtf8(utf8, keytext::DecodeByte(static_cast<std::uint8_t>(byte)));
  }
  return utf8;
}

namespace {

// On one line, with a space after each comma and colon.
std::string OneLine(const Json& value) {
  if (value.is_object() && !value.empty()) {
    std::string text = "{";
    for (const auto& [name, member] : value.items()) {
      text += (text.size() > 1 ? ", " : "") + OneLine(Json(name)) + ": " + OneLine(member);
    }
    return text + "}";
  }
  if (value.is_array() && !value.empty()) {
    std::string text = "[";
    for (const Json& element : value) text += (text.size() > 1 ? ", " : "") + OneLine(element);
    return text + "]";
  }
  // The library writes the scalars: every string was made UTF-8 on its way in, and replace keeps
  // a stray byte from ending the run.
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

}  // namespace

std::string JsonPrinted(const Json& value) {
  if (!value.is_object() || value.empty()) return OneLine(value);
  std::string text = "{";
  for (const auto& [name, member] : value.items()) {
    text += (text.size() > 1 ? ",\n  " : "\n  ") + OneLine(Json(name)) + ": ";
    if (!member.is_array() || member.empty()) {
      text += OneLine(member);
      continue;
    }
    std::string list = "[";
    for (const Json& element : member) {
      list += (list.size() > 1 ? ",\n    " : "\n    ") + OneLine(element);
    }
    text += list + "\n  ]";
  }
  return text + "\n}";
}

}  // namespace cli
