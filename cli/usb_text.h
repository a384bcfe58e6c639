#pragma once

// USB identifiers as people read them.

#include <cstdint>
#include <string>

namespace cli {

// "1209:0001": vendor and product id in four hex digits each.
std::string UsbIdText(std::uint16_t vendorId, std::uint16_t productId);

// "1.00": a release number in its binary-coded form, major byte, a dot, minor byte.
std::string UsbVersionText(std::uint16_t version);

}  // namespace cli
