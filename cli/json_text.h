#pragma once

// Values in msrctl's JSON documents. Every string is written in plain ASCII: quotes, backslashes
// and every character outside printable ASCII as escapes (\", \\, \n, \u00e9, surrogate pairs
// beyond U+FFFF), so that the document reads the same whatever encoding the reading program
// assumes. Bytes that are no character of their encoding become U+FFFD.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A string literal of text in the terminal's encoding: file names, device paths, messages.
std::string JsonString(std::string_view text);

// A string literal of bytes in the reader's single-byte code page: what a reader holds.
std::string JsonCodePageString(std::string_view bytes);

// A string literal of Unicode text: what a host typed.
std::string JsonUnicodeString(std::u32string_view text);

// An array of values already written as JSON: "[a, b]".
std::string JsonList(const std::vector<std::string>& values);

}  // namespace cli
