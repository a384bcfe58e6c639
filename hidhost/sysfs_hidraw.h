#pragma once

// The hidraw nodes the kernel lists in its sysfs class folder
// (/sys/class/hidraw), in the order the backend enumerates them, and who
// each one is, read from sysfs without opening the node.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hidhost/hid_host.h"

namespace hidhost {

// Names of the "hidrawN" entries of `classDir`, sorted by N as a number
// (hidraw10 after hidraw9); other entries are ignored. A folder that does
// not exist means no hidraw device is present: an empty list. nullopt when
// the folder exists but cannot be read.
std::optional<std::vector<std::string>> ListHidrawNodes(const std::filesystem::path& classDir);

// The identity in the text of a HID device's uevent file: HID_ID=bus:vendor:product (hex, up to
// eight digits each) and HID_NAME; other lines are ignored. Vendor and product keep their low 16
// bits, as the kernel's raw-info request reports them. nullopt without a well-formed HID_ID.
std::optional<InterfaceIdentity> ParseHidUevent(std::string_view text);

// The identity of node `node` (a name ListHidrawNodes gave) from <classDir>/<node>/device/uevent;
// nullopt when that file cannot be read or carries no well-formed HID_ID.
std::optional<InterfaceIdentity> ReadHidrawIdentity(const std::filesystem::path& classDir,
                                                    const std::string& node);

// The release number (bcdDevice) of the USB device behind node `node`: the HID device that
// <classDir>/<node>/device leads to sits on a USB interface, whose device holds it in its sysfs
// attribute bcdDevice (four hex digits). nullopt when there is none (a device on another bus, or
// one made by uhid) or it cannot be read.
std::optional<std::uint16_t> ReadHidrawRelease(const std::filesystem::path& classDir,
                                               const std::string& node);

// HID_UNIQ of a HID device's uevent text: for a USB device the serial number string the kernel
// read from it (for a Bluetooth one its address); empty when the line is missing or empty.
std::string ParseHidUniq(std::string_view text);

// The port path ("1-2.3") of the USB device that the HID device folder `hidDevice` (its real
// sysfs path, links followed) belongs to: its parent is the USB interface "PORT:C.I", whose parent
// is the USB device "PORT". Empty for a HID device with no USB interface above it (one made by
// uhid, one on Bluetooth or I2C).
std::string UsbPortOfHidDevice(const std::filesystem::path& hidDevice);

// Where node `node` is plugged in (UsbPortOfHidDevice of the folder <classDir>/<node>/device
// leads to) and its serial number (ParseHidUniq of that folder's uevent); each empty when sysfs
// does not tell it.
InterfaceLocation ReadHidrawLocation(const std::filesystem::path& classDir,
                                     const std::string& node);

}  // namespace hidhost
