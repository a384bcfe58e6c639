#include "hidhost/trace_host.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace hidhost {

TracingHidHost::TracingHidHost(std::shared_ptr<HidHost> inner, std::filesystem::path traceFile)
    : TracingHidHost(std::move(inner), [file = std::move(traceFile)](const std::string& line) {
        // A trace that cannot be written must not stop the reader from working.
        std::ofstream out(file, std::ios::binary | std::ios::app);
        if (out) out << line << '\n';
      }) {}

TracingHidHost::TracingHidHost(std::shared_ptr<HidHost> inner, TraceSink sink)
    : inner_(std::move(inner)), sink_(std::move(sink)) {}

std::string FormatTraceLine(const char* direction, bool ok, std::span<const std::uint8_t> report) {
  std::string line = direction;
  line += ok ? " ok " : " fail ";
  line += std::to_string(report.size());
  char hex[4];
  for (const std::uint8_t byte : report) {
    std::snprintf(hex, sizeof hex, " %02x", byte);
    line += hex;
  }
  return line;
}

void TracingHidHost::Append(const char* direction, bool ok,
                            std::span<const std::uint8_t> report) const {
  sink_(FormatTraceLine(direction, ok, report));
}

DeviceListHandle TracingHidHost::OpenDeviceList() {
  return inner_->OpenDeviceList();
}

EnumResult TracingHidHost::EnumerateInterface(DeviceListHandle list, std::uint32_t index) {
  return inner_->EnumerateInterface(list, index);
}

std::optional<std::string> TracingHidHost::GetInterfacePath(DeviceListHandle list,
                                                            std::uint32_t index) {
  return inner_->GetInterfacePath(list, index);
}

void TracingHidHost::DestroyDeviceList(DeviceListHandle list) {
  inner_->DestroyDeviceList(list);
}

std::optional<InterfaceIdentity> TracingHidHost::GetInterfaceIdentity(DeviceListHandle list,
                                                                      std::uint32_t index) {
  return inner_->GetInterfaceIdentity(list, index);
}

std::optional<NodeAccess> TracingHidHost::GetPathAccess(const std::string& path) {
  return inner_->GetPathAccess(path);
}

bool TracingHidHost::CarriesFeatureReports(DeviceHandle handle) {
  return inner_->CarriesFeatureReports(handle);
}

DeviceHandle TracingHidHost::OpenPath(const std::string& path, Access access) {
  return inner_->OpenPath(path, access);
}

bool TracingHidHost::CloseDevice(DeviceHandle handle) {
  return inner_->CloseDevice(handle);
}

bool TracingHidHost::GetAttributes(DeviceHandle handle, HidAttributes& attributes) {
  return inner_->GetAttributes(handle, attributes);
}

PreparsedData TracingHidHost::GetPreparsedData(DeviceHandle handle) {
  return inner_->GetPreparsedData(handle);
}

void TracingHidHost::FreePreparsedData(PreparsedData data) {
  inner_->FreePreparsedData(data);
}

std::uint32_t TracingHidHost::GetCaps(PreparsedData data, HidCaps& caps) {
  return inner_->GetCaps(data, caps);
}

bool TracingHidHost::SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) {
  const bool ok = inner_->SetFeature(handle, report);
  Append("set", ok, report);
  return ok;
}

bool TracingHidHost::GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) {
  const bool ok = inner_->GetFeature(handle, report);
  Append("get", ok, report);
  return ok;
}

EventHandle TracingHidHost::CreateReadEvent() {
  return inner_->CreateReadEvent();
}

void TracingHidHost::CloseEvent(EventHandle event) {
  inner_->CloseEvent(event);
}

std::shared_ptr<HidHost> WithTraceFromEnvironment(std::shared_ptr<HidHost> host) {
  const char* file = std::getenv("MSR_TRACE_FILE");
  if (file == nullptr || *file == '\0') return host;
  return std::make_shared<TracingHidHost>(std::move(host), file);
}

}  // namespace hidhost
