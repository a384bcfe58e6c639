#pragma once

// The Windows backend of HidHost: SetupAPI lists the HID interfaces, hid.dll
// reads attributes and capabilities and moves feature reports, kernel32
// opens, closes and makes events. Each HidHost call is the one system call
// of the same name.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "hidhost/hid_host.h"

namespace hidhost {

class Win32Host : public HidHost {
 public:
  Win32Host();
  // Closes and frees whatever the caller left open.
  ~Win32Host() override;

  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

  DeviceListHandle OpenDeviceList() override;
  EnumResult EnumerateInterface(DeviceListHandle list, std::uint32_t index) override;
  std::optional<std::string> GetInterfacePath(DeviceListHandle list, std::uint32_t index) override;
  void DestroyDeviceList(DeviceListHandle list) override;

  DeviceHandle OpenPath(const std::string& path, Access access) override;
  bool CloseDevice(DeviceHandle handle) override;

  bool GetAttributes(DeviceHandle handle, HidAttributes& attributes) override;
  PreparsedData GetPreparsedData(DeviceHandle handle) override;
  void FreePreparsedData(PreparsedData data) override;
  std::uint32_t GetCaps(PreparsedData data, HidCaps& caps) override;

  bool SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) override;
  bool GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) override;

  EventHandle CreateReadEvent() override;
  void CloseEvent(EventHandle event) override;

 private:
  // Only handles this host made are passed on to the system: a stale or
  // foreign value is refused here instead of reaching another object.
  bool MayMoveFeatures(DeviceHandle handle) const;

  std::set<DeviceListHandle> lists_;
  std::map<DeviceHandle, Access> devices_;
  std::set<PreparsedData> preparsed_;
  std::set<EventHandle> events_;
};

}  // namespace hidhost
