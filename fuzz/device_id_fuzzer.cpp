// The identifier text of the keyboard feed library: a text is read up to its terminating zero
// only, and the identifiers found are exactly the hexadecimal digits at places 4-7 and 13-16.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "wedgeport/device_id.h"

namespace {

std::optional<std::uint16_t> HexAt(const char* text, std::size_t at) {
  std::uint16_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const auto character = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(character)) return std::nullopt;
    const int digit =
        std::isdigit(character) ? character - '0' : std::tolower(character) - 'a' + 10;
    value = static_cast<std::uint16_t>(value * 16 + digit);
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the input and its terminating zero, so that reading past the zero is caught.
  const auto text = std::make_unique<char[]>(size + 1);
  std::memcpy(text.get(), data, size);
  text[size] = '\0';

  const std::optional<wedgeport::DeviceId> id = wedgeport::ParseDeviceId(text.get());
  const std::size_t length = std::strlen(text.get());
  if (length < 17) {
    fuzz::Require(!id, "an identifier read from a text shorter than 17 characters");
    return 0;
  }
  const std::optional<std::uint16_t> vendor = HexAt(text.get(), 4);
  const std::optional<std::uint16_t> product = HexAt(text.get(), 13);
  fuzz::Require(id.has_value() == (vendor && product), "an identifier accepted or refused wrongly");
  if (id) {
    fuzz::Require(id->vendorId == *vendor && id->productId == *product,
                  "identifiers other than the digits in the text");
  }
  return 0;
}
