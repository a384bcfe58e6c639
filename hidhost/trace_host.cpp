#include "hidhost/trace_host.h"

#include <cstdio>
#include <cstdlib>

#include "fileio/append_file.h"

namespace hidhost {

namespace {

// The trace file of a TracingHidHost. A trace that cannot be written must not stop the reader
// from working: the first failure is told, and nothing more is tried.
class TraceFile {
 public:
  // Opening here means a bad path is told when the host is built, not at the first request. Fail
  // may run inside this body, which works because path_, problem_ and failed_ are already
  // initialised.
  TraceFile(std::filesystem::path path, TraceProblem problem)
      : path_(std::move(path)), problem_(std::move(problem)) {
    std::string reason;
    if (!file_.Open(path_, reason)) Fail(reason);
  }

  bool IsOpen() const { return file_.IsOpen() && !failed_; }

  // The line and its line end go out in one write. After a failure this returns at once, so later
  // lines are dropped silently.
  void Append(const std::string& line) {
    if (failed_) return;
    std::string reason;
    if (!file_.Append(line + '\n', reason)) Fail(reason);
  }

 private:
  void Fail(const std::string& reason) {
    // Set before the callback runs, so a line appended from within the callback is dropped and not
    // reported again.
    failed_ = true;
    if (problem_) problem_(path_, reason);
  }

  std::filesystem::path path_;
  TraceProblem problem_;
  fileio::AppendFile file_;
  bool failed_ = false;
};

// Copies of the sink share one TraceFile, and with it one open file and one failed state. The file
// is closed when the last copy goes, normally together with the host that holds it.
TraceSink SinkOf(std::shared_ptr<TraceFile> file) {
  return [file = std::move(file)](const std::string& line) { file->Append(line); };
}

}  // namespace

// The wrapper is built even when the file cannot be opened; its sink then drops every line.
// WithTraceFromEnvironment instead returns the bare host in that case.
TracingHidHost::TracingHidHost(std::shared_ptr<HidHost> inner,
                               const std::filesystem::path& traceFile, TraceProblem problem)
    : TracingHidHost(std::move(inner),
                     SinkOf(std::make_shared<TraceFile>(traceFile, std::move(problem)))) {}

TracingHidHost::TracingHidHost(std::shared_ptr<HidHost> inner, TraceSink sink)
    : inner_(std::move(inner)), sink_(std::move(sink)) {}

std::string FormatTraceLine(const char* direction, bool ok, std::span<const std::uint8_t> report,
                            const std::optional<SystemReason>& reason) {
  std::string line = direction;
  line += ok ? " ok " : " fail ";
  line += std::to_string(report.size());
  char hex[4];
  for (const std::uint8_t byte : report) {
    std::snprintf(hex, sizeof hex, " %02x", byte);
    line += hex;
  }
  if (!ok && reason) line += " (" + FormatSystemReason(*reason) + ")";
  return line;
}

void TracingHidHost::Append(const char* direction, bool ok,
                            std::span<const std::uint8_t> report) const {
  sink_(FormatTraceLine(direction, ok, report, ok ? std::nullopt : inner_->LastError()));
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

InterfaceLocation TracingHidHost::GetInterfaceLocation(DeviceListHandle list, std::uint32_t index) {
  return inner_->GetInterfaceLocation(list, index);
}

std::optional<NodeAccess> TracingHidHost::GetPathAccess(const std::string& path) {
  return inner_->GetPathAccess(path);
}

bool TracingHidHost::CarriesFeatureReports(DeviceHandle handle) {
  return inner_->CarriesFeatureReports(handle);
}

// The handle is the wrapped host's own value, unchanged, so it is valid on either host.
DeviceHandle TracingHidHost::OpenPath(const std::string& path, Access access) {
  return inner_->OpenPath(path, access);
}

LockResult TracingHidHost::LockDevice(const std::string& path, DeviceLock& lock) {
  return inner_->LockDevice(path, lock);
}

void TracingHidHost::UnlockDevice(DeviceLock lock) {
  inner_->UnlockDevice(lock);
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
  // Failed sends are traced too, with the bytes that were meant to go out.
  Append("set", ok, report);
  return ok;
}

bool TracingHidHost::GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) {
  const bool ok = inner_->GetFeature(handle, report);
  // Must follow the call, since the buffer holds the answer only then. The whole buffer is traced,
  // so after a failure the line shows whatever bytes it contains at that point.
  Append("get", ok, report);
  return ok;
}

EventHandle TracingHidHost::CreateReadEvent() {
  return inner_->CreateReadEvent();
}

void TracingHidHost::CloseEvent(EventHandle event) {
  inner_->CloseEvent(event);
}

std::optional<SystemReason> TracingHidHost::LastError() const {
  return inner_->LastError();
}

std::shared_ptr<HidHost> WithTraceFromEnvironment(std::shared_ptr<HidHost> host,
                                                  const TraceProblem& problem) {
  const char* path = std::getenv(kTraceFileVariable);
  // A variable that is set but empty counts as not set.
  if (path == nullptr || *path == '\0') return host;
  auto file = std::make_shared<TraceFile>(path, problem);
  // The constructor has already told the problem, so the caller just gets its host back untraced.
  if (!file->IsOpen()) return host;
  // The opened file moves into the sink, so the path is not opened a second time.
  return std::make_shared<TracingHidHost>(std::move(host), SinkOf(std::move(file)));
}

}  // namespace hidhost
