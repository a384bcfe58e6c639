#include "cli/device_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "cli/json_text.h"
#include "cli/usb_text.h"

namespace cli {

namespace {

constexpr std::size_t kColumns = 8;
using Row = std::array<std::string, kColumns>;

// Fills a cell whose value is not known, so that the columns after it keep their place.
constexpr const char* kUnknown = "-";

const char* AccessText(hidhost::NodeAccess access) {
  switch (access) {
    case hidhost::NodeAccess::ReadWrite:
      return "read-write";
    case hidhost::NodeAccess::ReadOnly:
      return "read-only";
    case hidhost::NodeAccess::None:
      // Leaves the switch for the shared return below, which also answers a value outside the
      // enumeration.
      break;
  }
  return "none";
}

Row RowOf(const session::HidInterfaceEntry& entry) {
  Row row{entry.path, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, ""};
  if (entry.attributes) {
    row[1] = UsbIdText(entry.attributes->VendorID, entry.attributes->ProductID);
    if (entry.attributes->VersionKnown) row[2] = UsbVersionText(entry.attributes->VersionNumber);
  } else if (entry.identity) {
    row[1] = UsbIdText(entry.identity->vendorId, entry.identity->productId);
  }
  if (entry.featureReportLength) row[3] = std::to_string(*entry.featureReportLength);
  if (entry.access) row[4] = AccessText(*entry.access);
  if (!entry.location.usbPort.empty()) row[5] = entry.location.usbPort;
  if (!entry.location.serialNumber.empty()) row[6] = entry.location.serialNumber;
  if (entry.isReader) {
    row[7] = entry.opened ? "card reader" : "card reader, cannot be opened";
  } else if (!entry.opened) {
    row[7] = "cannot be opened";
  }
  return row;
}

// A 16-bit value has at most four hex digits, so they and the terminator fit the buffer: 0x1a
// becomes "001a".
std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// A text that may be missing: null when it is empty.
std::string OptionalText(const std::string& text) {
  return text.empty() ? "null" : JsonString(text);
}

std::string JsonObject(const session::HidInterfaceEntry& entry) {
  const auto& attributes = entry.attributes;
  const std::string null = "null";
  std::string vendor = null;
  std::string product = null;
  if (attributes) {
    vendor = JsonString(Hex4(attributes->VendorID));
    product = JsonString(Hex4(attributes->ProductID));
  } else if (entry.identity) {
    vendor = JsonString(Hex4(entry.identity->vendorId));
    product = JsonString(Hex4(entry.identity->productId));
  }
  return "{\"path\": " + JsonString(entry.path) +
         ", \"opened\": " + (entry.opened ? "true" : "false") +
         ", \"access\": " + (entry.access ? JsonString(AccessText(*entry.access)) : null) +
         ", \"vendorId\": " + vendor + ", \"productId\": " + product + ", \"version\": " +
         (attributes && attributes->VersionKnown
              ? JsonString(UsbVersionText(attributes->VersionNumber))
              : null) +
         ", \"featureReportLength\": " +
         (entry.featureReportLength ? std::to_string(*entry.featureReportLength) : null) +
         ", \"usbPort\": " + OptionalText(entry.location.usbPort) +
         ", \"serialNumber\": " + OptionalText(entry.location.serialNumber) +
         ", \"reader\": " + (entry.isReader ? "true" : "false") + "}";
}

}  // namespace

std::string FormatDeviceTable(const session::HidInterfaceList& list) {
  std::string text;
  if (list.interfaces.empty()) {
    text = "No HID interfaces are present.\n";
  } else {
    std::vector<Row> rows{{"PATH", "ID", "VERSION", "FEATURE", "ACCESS", "PORT", "SERIAL", ""}};
    for (const session::HidInterfaceEntry& entry : list.interfaces) rows.push_back(RowOf(entry));
    std::array<std::size_t, kColumns> widths{};
    for (const Row& row : rows) {
      for (std::size_t column = 0; column < kColumns; ++column) {
        widths[column] = std::max(widths[column], row[column].size());
      }
    }
    for (const Row& row : rows) {
      std::string line;
      for (std::size_t column = 0; column < kColumns; ++column) {
        line += row[column];
        line.append(widths[column] - row[column].size() + 2, ' ');
      }
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
  }
  if (list.unreadablePaths > 0) {
    text += std::to_string(list.unreadablePaths) +
            " more HID interface(s) are present whose path could not be read.\n";
  }
  return text;
}

std::vector<std::string> DeviceJsonEntries(const session::HidInterfaceList& list) {
  std::vector<std::string> entries;
  for (const session::HidInterfaceEntry& entry : list.interfaces) {
    entries.push_back(JsonObject(entry));
  }
  return entries;
}

}  // namespace cli
