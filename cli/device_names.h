#pragma once

// --device as msrctl takes it: a device path, "usb:PORT" or "serial:SERIAL", each stable name
// turned into the path of the one interface it names.

#include <string>
#include <vector>

#include "session/device_list.h"

namespace cli {

// Whether any of `given` is a stable name, so that the interfaces must be listed to know its path.
bool NamesByPortOrSerial(const std::vector<std::string>& given);

// The device path of each of `given`, in order: a path as it stands, a stable name as the one
// interface of `present` it names. Throws CommandFailure (kExitUsage) for a name that names no
// interface or several, and for two names of one interface, saying what is present.
std::vector<std::string> DevicePathsOf(const std::vector<std::string>& given,
                                       const session::HidInterfaceList& present);

}  // namespace cli
