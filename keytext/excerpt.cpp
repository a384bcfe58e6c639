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

}  // namespace

std::string QuotedExcerpt(std::string_view text) {
  if (text.size() <= kExcerptLength) return "\"" + Shown(text) + "\"";
  return "\"" + Shown(text.substr(0, kExcerptLength)) + "...\"";
}

}  // namespace keytext
