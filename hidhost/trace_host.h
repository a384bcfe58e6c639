#pragma once

// A HidHost that passes every call to another one and appends each feature
// report request to a text file: a user with a real reader can send us that
// file, and our own tests read it too.

#include <filesystem>
#include <memory>

#include "hidhost/hid_host.h"

namespace hidhost {

class TracingHidHost : public HidHost {
 public:
  TracingHidHost(std::shared_ptr<HidHost> inner, std::filesystem::path traceFile);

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
  void Append(const char* direction, bool ok, std::span<const std::uint8_t> report) const;

  std::shared_ptr<HidHost> inner_;
  std::filesystem::path traceFile_;
};

// One trace line: "set ok 3 00 40 0a" (direction, result, length, bytes).
std::string FormatTraceLine(const char* direction, bool ok, std::span<const std::uint8_t> report);

// Wraps `host` in a TracingHidHost when the environment variable
// MSR_TRACE_FILE names a file; otherwise returns `host` itself.
std::shared_ptr<HidHost> WithTraceFromEnvironment(std::shared_ptr<HidHost> host);

}  // namespace hidhost
