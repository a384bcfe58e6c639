#include "session/device_list.h"

namespace session {

namespace {

// The size the attributes record carries into each query.
constexpr std::uint32_t kAttributesRecordSize = 12;

void Examine(hidhost::HidHost& host, hidhost::DeviceHandle handle, HidInterfaceEntry& entry) {
  hidhost::HidAttributes attributes;
  attributes.Size = kAttributesRecordSize;
  // On failure the optional stays empty, so unknown ids are never mistaken for ids of zero.
  if (host.GetAttributes(handle, attributes)) entry.attributes = attributes;

  const hidhost::PreparsedData data = host.GetPreparsedData(handle);
  if (data == hidhost::kNoPreparsedData) return;
  hidhost::HidCaps caps;
  if (host.GetCaps(data, caps) == hidhost::kHidpStatusSuccess) {
    entry.featureReportLength = caps.FeatureReportByteLength;
  }
  // Runs whether or not GetCaps succeeded; only the early return above, where there is nothing to
  // free, bypasses it.
  host.FreePreparsedData(data);
}

}  // namespace

HidInterfaceList ListHidInterfaces(hidhost::HidHost& host, std::uint16_t readerVendorId,
                                   std::uint16_t readerProductId) {
  HidInterfaceList list;
  const hidhost::DeviceListHandle devices = host.OpenDeviceList();
  if (devices == hidhost::kInvalidDeviceList) {
    list.listFailed = true;
    return list;
  }
  for (std::uint32_t index = 0;; ++index) {
    const hidhost::EnumResult present = host.EnumerateInterface(devices, index);
    if (present != hidhost::EnumResult::Ok) {
      list.enumerationFailed = present == hidhost::EnumResult::Failed;
      break;
    }
    const std::optional<std::string> path = host.GetInterfacePath(devices, index);
    if (!path) {
      ++list.unreadablePaths;
      continue;
    }
    HidInterfaceEntry& entry = list.interfaces.emplace_back();
    entry.path = *path;
    entry.identity = host.GetInterfaceIdentity(devices, index);
    entry.location = host.GetInterfaceLocation(devices, index);
    entry.access = host.GetPathAccess(*path);
    const hidhost::DeviceHandle handle = host.OpenPath(*path, hidhost::Access::QueryOnly);
    if (handle != hidhost::kInvalidHandle) {
      entry.opened = true;
      Examine(host, handle, entry);
      host.CloseDevice(handle);
    }
    const bool openedAsReader = entry.attributes && entry.attributes->VendorID == readerVendorId &&
                                entry.attributes->ProductID == readerProductId;
    const bool toldAsReader = entry.identity && entry.identity->vendorId == readerVendorId &&
                              entry.identity->productId == readerProductId;
    entry.isReader = openedAsReader || toldAsReader;
  }
  host.DestroyDeviceList(devices);
  return list;
}

}  // namespace session
