#pragma once

// The present HID interfaces as a front end lists them: path, identifiers, version, feature report
// length, this user's access, and which of them is the reader. Each interface is opened query-only
// and closed again at once, so listing needs no more access than reading attributes and sends
// nothing to any device; what the system tells without an open is taken as well, so that an
// interface this user may not open is still known.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hidhost/hid_host.h"

namespace session {

struct HidInterfaceEntry {
  std::string path;
  // Whether it could be opened to be examined (not, for one, without permission to read it).
  bool opened = false;
  // Vendor id, product id and version, when they could be read.
  std::optional<hidhost::HidAttributes> attributes;
  // The feature report length, report-ID byte included, when the capabilities could be read.
  std::optional<std::uint16_t> featureReportLength;
  // Who it is, as the system tells without an open, when it does.
  std::optional<hidhost::InterfaceIdentity> identity;
  // Its USB port and serial number, the names that outlast its path, as far as the system tells.
  hidhost::InterfaceLocation location;
  // This user's access to its node, when the system tells it.
  std::optional<hidhost::NodeAccess> access;
  // It has the reader's vendor and product id (read through the open, or told without one).
  bool isReader = false;
};

struct HidInterfaceList {
  // In enumeration order; an interface whose path cannot be read is left out and counted.
  std::vector<HidInterfaceEntry> interfaces;
  int unreadablePaths = 0;
  // The system could not give the list of interfaces at all.
  bool listFailed = false;
  // Walking the list ended with an error: interfaces after the last one listed may be missing.
  bool enumerationFailed = false;
};

HidInterfaceList ListHidInterfaces(hidhost::HidHost& host, std::uint16_t readerVendorId,
                                   std::uint16_t readerProductId);

}  // namespace session
