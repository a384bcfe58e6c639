/*
 * Formats USB numbers as hexadecimal text with snprintf; release 0x0210 gives "2.10", its low byte
 * padded to two digits.
 */
#include "cli/usb_text.h"

#include <cstdio>

namespace cli {

std::string UsbIdText(std::uint16_t vendorId, std::uint16_t productId) {
  char text[10];
  std::snprintf(text, sizeof text, "%04x:%04x", vendorId, productId);
  return text;
}

std::string UsbVersionText(std::uint16_t version) {
  char text[8];
  std::snprintf(text, sizeof text, "%x.%02x", version >> 8, version & 0xFF);
  return text;
}

}  // namespace cli
