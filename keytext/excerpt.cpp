#include "keytext/excerpt.h"

#include "keytext/key_token.h"

namespace keytext {

namespace {

// Printable ASCII stays; every other byte is shown as its "<0xNN>" token, so that the quote
// reads the same whatever encoding the rest of the message is in.
std::string Shown(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown.push_back(c);
    } else {
      shown += ControlCodeToken(byte);
    }
  }
  return shown;
}

// Built by appending: the shorter `"\"" + text` form trips a false overlap warning of GCC 12.
std::string InQuotes(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace

std::string QuotedExcerpt(std::string_view text) {
  if (text.size() <= kExcerptLength) return InQuotes(Shown(text));
  return InQuotes(Shown(text.substr(0, kExcerptLength)) + "...");
}

std::string QuotedPath(const std::filesystem::path& path) {
  return InQuotes(path.string());
}

}  // namespace keytext
