#pragma once

// A HidHost that passes every call to another one and appends each feature
// report request to a text file: a user with a real reader can send us that
// file, and our own tests read it too.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "hidhost/hid_host.h"

namespace hidhost {

// Takes each trace line, without a line end.
using TraceSink = std::function<void(const std::string& line)>;

// Told, at most once, why the trace file cannot be written: when it cannot be opened (a folder, a
// named pipe, a device, a folder that does not exist, no permission) or when a line could not be
// written (a full disk). Tracing stops there; the program goes on without it.
using TraceProblem =
    std::function<void(const std::filesystem::path& traceFile, const std::string& reason)>;

class TracingHidHost : public HidHost {
 public:
  // Appends each line to `traceFile`, opened once here (fileio::AppendFile: never blocks, only a
  // regular file). `problem` is told when it cannot be written.
  TracingHidHost(std::shared_ptr<HidHost> inner, const std::filesystem::path& traceFile,
                 TraceProblem problem = {});
  // Hands each line to `sink` (a front end that shows the trace as it runs).
  TracingHidHost(std::shared_ptr<HidHost> inner, TraceSink sink);

  DeviceListHandle OpenDeviceList() override;
  EnumResult EnumerateInterface(DeviceListHandle list, std::uint32_t index) override;
  std::optional<std::string> GetInterfacePath(DeviceListHandle list, std::uint32_t index) override;
  void DestroyDeviceList(DeviceListHandle list) override;
  std::optional<InterfaceIdentity> GetInterfaceIdentity(DeviceListHandle list,
                                                        std::uint32_t index) override;
  InterfaceLocation GetInterfaceLocation(DeviceListHandle list, std::uint32_t index) override;
  std::optional<NodeAccess> GetPathAccess(const std::string& path) override;
  bool CarriesFeatureReports(DeviceHandle handle) override;
  DeviceHandle OpenPath(const std::string& path, Access access) override;
  bool CloseDevice(DeviceHandle handle) override;
  bool GetAttributes(DeviceHandle handle, HidAttributes& attributes) override;
  PreparsedData GetPreparsedData(DeviceHandle handle) override;
  void FreePreparsedData(PreparsedData data) override;
  std::uint32_t GetCaps(PreparsedData data, HidCaps& caps) override;
  bool SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) override;
  bool GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) override;
  LockResult LockDevice(const std::string& path, DeviceLock& lock) override;
  void UnlockDevice(DeviceLock lock) override;
  EventHandle CreateReadEvent() override;
  void CloseEvent(EventHandle event) override;
  // The inner host's: the trace passes every call on and fails none of its own.
  std::optional<SystemReason> LastError() const override;

 private:
  void Append(const char* direction, bool ok, std::span<const std::uint8_t> report) const;

  std::shared_ptr<HidHost> inner_;
  TraceSink sink_;
};

// One trace line: "set ok 3 00 40 0a" (direction, result, length, bytes). A failed request
// whose system gave a reason has it after the bytes, in parentheses:
// "set fail 3 00 40 0a (Broken pipe, error 32)" (FormatSystemReason). Lines of accepted requests
// and of failures without a reason are the same as without one.
std::string FormatTraceLine(const char* direction, bool ok, std::span<const std::uint8_t> report,
                            const std::optional<SystemReason>& reason = std::nullopt);

// The environment variable that names the trace file.
inline constexpr const char* kTraceFileVariable = "MSR_TRACE_FILE";

// Wraps `host` in a TracingHidHost when the environment variable MSR_TRACE_FILE names a file
// that can be opened; otherwise returns `host` itself (having told `problem` why, when a file is
// named).
std::shared_ptr<HidHost> WithTraceFromEnvironment(std::shared_ptr<HidHost> host,
                                                  const TraceProblem& problem = {});

}  // namespace hidhost
