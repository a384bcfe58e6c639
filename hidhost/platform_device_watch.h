#pragma once

// The device watch of the system the program runs on; hidhost/CMakeLists.txt builds one of
// device_watch_linux.cpp and device_watch_windows.cpp into the library hiddevicewatch.

#include <memory>

#include "hidhost/device_watch.h"

namespace hidhost {

// A watch of this machine's HID interfaces, not yet started.
std::unique_ptr<DeviceWatch> CreatePlatformDeviceWatch();

}  // namespace hidhost
