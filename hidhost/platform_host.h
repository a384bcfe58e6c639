#pragma once

// The HID access of the system the program runs on.

#include <memory>

#include "hidhost/hid_host.h"

namespace hidhost {

// A backend on the real devices of this machine.
std::unique_ptr<HidHost> CreatePlatformHidHost();

}  // namespace hidhost
