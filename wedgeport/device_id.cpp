#include "wedgeport/device_id.h"

#include <cstddef>

namespace wedgeport {

namespace {

constexpr std::size_t kVendorAt = 4;
constexpr std::size_t kProductAt = 13;
constexpr std::size_t kDigits = 4;
constexpr std::size_t kMinimumLength = kProductAt + kDigits;  // 17

std::optional<unsigned> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

// Four digits from `text`, most significant first.
std::optional<std::uint16_t> HexNumber(const char* text) {
  unsigned value = 0;
  for (std::size_t i = 0; i < kDigits; ++i) {
    const auto digit = HexDigit(text[i]);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<DeviceId> ParseDeviceId(const char* text) {
  if (text == nullptr) return std::nullopt;
  // Walking up to the last place needed stops at the terminating zero of a
  // shorter text, so nothing beyond it is touched.
  for (std::size_t i = 0; i < kMinimumLength; ++i) {
    if (text[i] == '\0') return std::nullopt;
  }
  const auto vendor = HexNumber(text + kVendorAt);
  const auto product = HexNumber(text + kProductAt);
  if (!vendor || !product) return std::nullopt;
  return DeviceId{*vendor, *product};
}

}  // namespace wedgeport
