#pragma once

// Messages quote file names and file content through these: a value in a file can run to megabytes,
// and a message box drawing all of it freezes the window.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace keytext {

// The most bytes of a text that a message quotes.
inline constexpr std::size_t kExcerptLength = 40;

// The text in double quotes, cut after kExcerptLength bytes with "..." before the closing quote.
// File texts are single-byte code page text, so a cut never splits a character. Bytes outside
// printable ASCII are shown as "<0xNN>" tokens: the message around the quote may name a path in
// the system's own encoding, and a code page byte must not be read in that encoding.
std::string QuotedExcerpt(std::string_view text);

// A path in double quotes, as messages name files.
std::string QuotedPath(const std::filesystem::path& path);

}  // namespace keytext
