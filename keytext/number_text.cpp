#include "keytext/number_text.h"

#include <algorithm>

namespace keytext {

namespace {

constexpr int kMagnitudeCap = 1'000'001;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int ReadLeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int magnitude = 0;
  while (i < text.size() && IsDigit(text[i])) {
    magnitude = std::min(kMagnitudeCap, magnitude * 10 + (text[i] - '0'));
    ++i;
  }
  // Only the first fraction digit decides the rounding: the fraction is at least one half
  // exactly when that digit is 5 or more.
  if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1]) && text[i + 1] >= '5') {
    magnitude = std::min(kMagnitudeCap, magnitude + 1);
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace keytext
