#include "hidhost/platform_host.h"

#include "hidhost/hidraw_host.h"

namespace hidhost {

std::unique_ptr<HidHost> CreatePlatformHidHost() {
  return std::make_unique<HidrawHost>();
}

}  // namespace hidhost
