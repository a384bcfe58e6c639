#pragma once

// The names by which a command is told which reader to use: its device path, which changes on
// replug and reboot, or a name that stays: "usb:" and the port it is plugged into
// ("usb:1-2.3"), or "serial:" and its serial number ("serial:A1B2"). The front ends show the
// stable names beside each interface and take any of the three.

#include <string>
#include <string_view>
#include <vector>

#include "session/device_list.h"

namespace session {

enum class ReaderNameKind { Path, UsbPort, SerialNumber };

struct ReaderName {
  ReaderNameKind kind = ReaderNameKind::Path;
  // The path, the port or the serial number, without the name's prefix.
  std::string value;
};

inline constexpr std::string_view kUsbPortPrefix = "usb:";
inline constexpr std::string_view kSerialNumberPrefix = "serial:";

// A name as typed: "usb:PORT", "serial:SERIAL", or else a device path.
ReaderName ParseReaderName(std::string_view text);

// The stable names of an interface, as typed: "usb:PORT" when it has a USB port, then
// "serial:SERIAL" when it reports a serial number.
std::vector<std::string> StableNamesOf(const HidInterfaceEntry& entry);

// The interfaces of `list` that a port or serial name names. When that is more than one and some
// of them are readers, only the readers (a keyboard and a reader may share a port behind one
// device, never two readers); more than one still is a name that does not tell them apart.
std::vector<const HidInterfaceEntry*> InterfacesNamed(const HidInterfaceList& list,
                                                      const ReaderName& name);

}  // namespace session
