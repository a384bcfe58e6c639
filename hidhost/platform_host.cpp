/*
 * Picks the HidHost backend at compile time: Win32Host where _WIN32 is defined, HidrawHost
 * everywhere else.
 */
#include "hidhost/platform_host.h"

#ifdef _WIN32
#include "hidhost/win32_host.h"
#else
#include "hidhost/hidraw_host.h"
#endif

namespace hidhost {

std::unique_ptr<HidHost> CreatePlatformHidHost() {
#ifdef _WIN32
  return std::make_unique<Win32Host>();
#else
  return std::make_unique<HidrawHost>();
#endif
}

}  // namespace hidhost
