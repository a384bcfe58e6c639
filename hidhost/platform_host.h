#pragma once

// The HID access of the system the program runs on: hidhost/CMakeLists.txt builds one of
// platform_host_linux.cpp and platform_host_windows.cpp.

#include <memory>

#include "hidhost/hid_host.h"

namespace hidhost {

// A backend on the real devices of this machine.
std::unique_ptr<HidHost> CreatePlatformHidHost();

}  // namespace hidhost
