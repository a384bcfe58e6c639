#pragma once

// The identifier text KbdOpen takes: characters 4 to 7 hold the vendor
// identifier and 13 to 16 the product identifier, four hexadecimal digits
// each, as in a USB hardware identifier fragment "VID_5A3C&PID_0034".

#include <cstdint>
#include <optional>

namespace wedgeport {

struct DeviceId {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;

  bool operator==(const DeviceId&) const = default;
};

// The identifiers in `text`, digits in either case; the characters outside
// the two numbers are not looked at. nullopt for a null pointer, a text of
// fewer than 17 characters, or any other character in the eight places.
// Nothing after the text's terminating zero is read.
std::optional<DeviceId> ParseDeviceId(const char* text);

}  // namespace wedgeport
