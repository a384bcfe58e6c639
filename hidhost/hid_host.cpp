/*
 * Supplies the answers a backend inherits unless it overrides them: identity and path access
 * unknown, feature reports carried by every handle.
 */
#include "hidhost/hid_host.h"

namespace hidhost {

std::optional<InterfaceIdentity> HidHost::GetInterfaceIdentity(DeviceListHandle /*list*/,
                                                               std::uint32_t /*index*/) {
  return std::nullopt;
}

std::optional<NodeAccess> HidHost::GetPathAccess(const std::string& /*path*/) {
  return std::nullopt;
}

bool HidHost::CarriesFeatureReports(DeviceHandle /*handle*/) {
  return true;
}

}  // namespace hidhost
