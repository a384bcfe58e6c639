#include "hidhost/hid_host.h"

namespace hidhost {

std::string FormatSystemReason(const SystemReason& reason) {
  const std::string number = "error " + std::to_string(reason.code);
  return reason.text.empty() ? number : reason.text + ", " + number;
}

std::optional<InterfaceIdentity> HidHost::GetInterfaceIdentity(DeviceListHandle /*list*/,
                                                               std::uint32_t /*index*/) {
  return std::nullopt;
}

InterfaceLocation HidHost::GetInterfaceLocation(DeviceListHandle /*list*/,
                                                std::uint32_t /*index*/) {
  return {};
}

std::optional<NodeAccess> HidHost::GetPathAccess(const std::string& /*path*/) {
  return std::nullopt;
}

bool HidHost::CarriesFeatureReports(DeviceHandle /*handle*/) {
  return true;
}

std::optional<SystemReason> HidHost::LastError() const {
  return std::nullopt;
}

}  // namespace hidhost
