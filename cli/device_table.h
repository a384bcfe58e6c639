#pragma once

// The HID interface list as `msrctl devices` prints it: a table for people, JSON for scripts.

#include <string>
#include <vector>

#include "session/device_list.h"

namespace cli {

// One row per interface (path, vendor:product, version, feature report length, this user's
// access: read-write, read-only or none, USB port, serial number), the reader marked; a sentence
// when there is none.
std::string FormatDeviceTable(const session::HidInterfaceList& list);

// One JSON object per interface; values that could not be read are null.
std::vector<std::string> DeviceJsonEntries(const session::HidInterfaceList& list);

}  // namespace cli
