#include "keytext/excerpt.h"

namespace keytext {

std::string QuotedExcerpt(std::string_view text) {
  if (text.size() <= kExcerptLength) {
    return "\"" + std::string(text) + "\"";
  }
  return "\"" + std::string(text.substr(0, kExcerptLength)) + "...\"";
}

}  // namespace keytext
