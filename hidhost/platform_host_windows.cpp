#include "hidhost/platform_host.h"

#include "hidhost/win32_host.h"

namespace hidhost {

std::unique_ptr<HidHost> CreatePlatformHidHost() {
  return std::make_unique<Win32Host>();
}

}  // namespace hidhost
