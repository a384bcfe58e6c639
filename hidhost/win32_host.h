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
  // The location path of the USB device (CM_DRP_LOCATION_PATHS of the nearest device node above
  // the interface that has one, or its location information) and HidD_GetSerialNumberString
  // through an open without access rights.
  InterfaceLocation GetInterfaceLocation(DeviceListHandle list, std::uint32_t index) override;

  DeviceHandle OpenPath(const std::string& path, Access access) override;
  bool CloseDevice(DeviceHandle handle) override;

  bool GetAttributes(DeviceHandle handle, HidAttributes& attributes) override;
  PreparsedData GetPreparsedData(DeviceHandle handle) override;
  void FreePreparsedData(PreparsedData data) override;
  std::uint32_t GetCaps(PreparsedData data, HidCaps& caps) override;

  bool SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) override;
  bool GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) override;

  // A named mutex per device interface (MutexNameOf), owned without waiting. Mutexes are
  // owned per thread and may be owned again by their owner, so the names held in this process
  // are kept too: a second lock of a device held here is Busy, as from another process.
  LockResult LockDevice(const std::string& path, DeviceLock& lock) override;
  void UnlockDevice(DeviceLock lock) override;

  EventHandle CreateReadEvent() override;
  void CloseEvent(EventHandle event) override;

  // GetLastError of the failing SetupAPI, hid.dll or kernel32 call with the system's text for
  // it (FormatMessage, in UTF-8); none when that call set no error.
  std::optional<SystemReason> LastError() const override;

 private:
  // Only handles this host made are passed on to the system: a stale or
  // foreign value is refused here instead of reaching another object.
  bool MayMoveFeatures(DeviceHandle handle) const;

  std::set<DeviceListHandle> lists_;
  std::map<DeviceHandle, Access> devices_;
  std::set<PreparsedData> preparsed_;
  std::set<EventHandle> events_;
  std::map<DeviceLock, std::string> locks_;  // mutex -> its name
  std::optional<SystemReason> lastError_;
};

// The name of the mutex that holds the device interface at `path` for one command: the same for
// every spelling of the path (interface paths are not case-sensitive), in the global namespace so
// that commands of every logon session see it, and within the length the system allows.
std::string MutexNameOf(const std::string& path);

}  // namespace hidhost
