#include "hidhost/hidraw_host.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/hid.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "hidhost/report_descriptor.h"
#include "hidhost/sysfs_hidraw.h"

namespace hidhost {
namespace {

class SystemHidrawKernel final : public HidrawKernel {
 public:
  int Open(const std::string& path, int flags) override { return ::open(path.c_str(), flags); }
  int Close(int fd) override { return ::close(fd); }
  int GetRawInfo(int fd, hidraw_devinfo& info) override {
    return ::ioctl(fd, HIDIOCGRAWINFO, &info);
  }
  int GetDescriptorSize(int fd, int& size) override { return ::ioctl(fd, HIDIOCGRDESCSIZE, &size); }
  int GetDescriptor(int fd, hidraw_report_descriptor& descriptor) override {
    return ::ioctl(fd, HIDIOCGRDESC, &descriptor);
  }
  // The caller keeps the length within kMaxFeatureReportBytes, which the
  // request number can encode.
  int SetFeature(int fd, std::span<const std::uint8_t> report) override {
    // The request is declared read-write, so it gets a buffer of its own
    // rather than the caller's const bytes.
    std::vector<std::uint8_t> buffer(report.begin(), report.end());
    return ::ioctl(fd, HIDIOCSFEATURE(buffer.size()), buffer.data());
  }
  int GetFeature(int fd, std::span<std::uint8_t> report) override {
    return ::ioctl(fd, HIDIOCGFEATURE(report.size()), report.data());
  }
};

// Whether a feature request of this length can be made at all: byte 0 is
// the report ID, so an empty report says nothing, and the ioctl's size field
// limits the length.
bool FeatureLengthUsable(std::size_t length) {
  return length > 0 && length <= kMaxFeatureReportBytes;
}

SystemReason ErrnoReason(int error) {
  char buffer[256] = {};
  // The GNU strerror_r, as glibc declares it for C++: it returns the text, which is in `buffer`
  // or a constant string.
  return {error, ::strerror_r(error, buffer, sizeof buffer)};
}

}  // namespace

int HidrawKernel::Access(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS);
}

int HidrawKernel::Flock(int fd, int operation) {
  return ::flock(fd, operation);
}

void HidrawKernel::Pause(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

std::unique_ptr<HidrawKernel> MakeSystemHidrawKernel() {
  return std::make_unique<SystemHidrawKernel>();
}

HidrawHost::HidrawHost(std::filesystem::path classDir, std::filesystem::path devDir,
                       std::unique_ptr<HidrawKernel> kernel)
    : classDir_(std::move(classDir)), devDir_(std::move(devDir)), kernel_(std::move(kernel)) {}

HidrawHost::~HidrawHost() {
  for (const auto& device : devices_) kernel_->Close(static_cast<int>(device.first));
  for (const EventHandle event : events_) ::close(static_cast<int>(event));
  for (const DeviceLock lock : locks_) kernel_->Close(static_cast<int>(lock));
}

DeviceListHandle HidrawHost::OpenDeviceList() {
  lastError_.reset();
  auto nodes = ListHidrawNodes(classDir_);
  if (!nodes) return kInvalidDeviceList;
  const DeviceListHandle list{nextId_++};
  lists_.emplace(list, std::move(*nodes));
  return list;
}

EnumResult HidrawHost::EnumerateInterface(DeviceListHandle list, std::uint32_t index) {
  lastError_.reset();
  const auto it = lists_.find(list);
  if (it == lists_.end()) return EnumResult::Failed;
  return index < it->second.size() ? EnumResult::Ok : EnumResult::NoMoreItems;
}

std::optional<std::string> HidrawHost::GetInterfacePath(DeviceListHandle list,
                                                        std::uint32_t index) {
  lastError_.reset();
  const auto it = lists_.find(list);
  if (it == lists_.end() || index >= it->second.size()) return std::nullopt;
  const std::string& name = it->second[index];
  // A device unplugged since the snapshot has lost its class entry.
  std::error_code error;
  if (!std::filesystem::exists(classDir_ / name, error)) return std::nullopt;
  return (devDir_ / name).string();
}

void HidrawHost::DestroyDeviceList(DeviceListHandle list) {
  lists_.erase(list);
}

std::optional<InterfaceIdentity> HidrawHost::GetInterfaceIdentity(DeviceListHandle list,
                                                                  std::uint32_t index) {
  const auto it = lists_.find(list);
  if (it == lists_.end() || index >= it->second.size()) return std::nullopt;
  return ReadHidrawIdentity(classDir_, it->second[index]);
}

InterfaceLocation HidrawHost::GetInterfaceLocation(DeviceListHandle list, std::uint32_t index) {
  const auto it = lists_.find(list);
  if (it == lists_.end() || index >= it->second.size()) return {};
  return ReadHidrawLocation(classDir_, it->second[index]);
}

std::optional<NodeAccess> HidrawHost::GetPathAccess(const std::string& path) {
  const auto refused = [] { return errno == EACCES || errno == EPERM || errno == EROFS; };
  if (kernel_->Access(path, R_OK | W_OK) == 0) return NodeAccess::ReadWrite;
  if (!refused()) return std::nullopt;
  if (kernel_->Access(path, R_OK) == 0) return NodeAccess::ReadOnly;
  if (!refused()) return std::nullopt;
  return NodeAccess::None;
}

DeviceHandle HidrawHost::OpenPath(const std::string& path, Access access) {
  // Reading is enough for the attribute, descriptor and feature ioctls, so a
  // node the user may only read still opens query-only and is usable.
  lastError_.reset();
  const int flags = (access == Access::QueryOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd = kernel_->Open(path, flags);
  // Kept before the class entry's check and the pause can change errno.
  int error = errno;
  for (int retry = 0;
       fd < 0 && error == ENOENT && retry < kNodeAppearanceRetries && HasClassEntry(path);
       ++retry) {
    kernel_->Pause(kNodeAppearancePause);
    fd = kernel_->Open(path, flags);
    error = errno;
  }
  if (fd < 0) {
    lastError_ = ErrnoReason(error);
    return kInvalidHandle;
  }
  const DeviceHandle handle{fd};
  devices_[handle] = access;
  nodes_[handle] = std::filesystem::path(path).filename().string();
  return handle;
}

LockResult HidrawHost::LockDevice(const std::string& path, DeviceLock& lock) {
  lastError_.reset();
  lock = kNoDeviceLock;
  const int fd = kernel_->Open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    lastError_ = ErrnoReason(errno);
    return LockResult::Failed;
  }
  if (kernel_->Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    kernel_->Close(fd);
    if (error == EWOULDBLOCK) return LockResult::Busy;
    lastError_ = ErrnoReason(error);
    return LockResult::Failed;
  }
  lock = DeviceLock{fd};
  locks_.insert(lock);
  return LockResult::Held;
}

void HidrawHost::UnlockDevice(DeviceLock lock) {
  // Closing the descriptor releases its lock.
  if (locks_.erase(lock) > 0) kernel_->Close(static_cast<int>(lock));
}

bool HidrawHost::HasClassEntry(const std::string& path) const {
  const std::filesystem::path node(path);
  std::error_code error;
  return node.parent_path() == devDir_ &&
         std::filesystem::exists(classDir_ / node.filename(), error);
}

bool HidrawHost::CloseDevice(DeviceHandle handle) {
  lastError_.reset();
  if (devices_.erase(handle) == 0) return false;
  nodes_.erase(handle);
  if (kernel_->Close(static_cast<int>(handle)) == 0) return true;
  lastError_ = ErrnoReason(errno);
  return false;
}

bool HidrawHost::GetAttributes(DeviceHandle handle, HidAttributes& attributes) {
  lastError_.reset();
  if (!devices_.contains(handle)) return false;
  hidraw_devinfo info{};
  if (kernel_->GetRawInfo(static_cast<int>(handle), info) < 0) {
    lastError_ = ErrnoReason(errno);
    return false;
  }
  // The kernel declares vendor and product signed; the identifiers are the
  // same 16 bits read unsigned.
  attributes.VendorID = static_cast<std::uint16_t>(info.vendor);
  attributes.ProductID = static_cast<std::uint16_t>(info.product);
  const std::optional<std::uint16_t> release = ReadHidrawRelease(classDir_, nodes_[handle]);
  attributes.VersionNumber = release.value_or(0);
  attributes.VersionKnown = release.has_value();
  return true;
}

PreparsedData HidrawHost::GetPreparsedData(DeviceHandle handle) {
  lastError_.reset();
  if (!devices_.contains(handle)) return kNoPreparsedData;
  const int fd = static_cast<int>(handle);
  int size = 0;
  if (kernel_->GetDescriptorSize(fd, size) < 0) {
    lastError_ = ErrnoReason(errno);
    return kNoPreparsedData;
  }
  if (size < 0 || size > HID_MAX_DESCRIPTOR_SIZE) return kNoPreparsedData;
  hidraw_report_descriptor descriptor{};
  descriptor.size = static_cast<std::uint32_t>(size);
  if (kernel_->GetDescriptor(fd, descriptor) < 0) {
    lastError_ = ErrnoReason(errno);
    return kNoPreparsedData;
  }
  const PreparsedData data{nextId_++};
  descriptors_.emplace(data, std::vector<std::uint8_t>(descriptor.value, descriptor.value + size));
  return data;
}

void HidrawHost::FreePreparsedData(PreparsedData data) {
  descriptors_.erase(data);
}

std::uint32_t HidrawHost::GetCaps(PreparsedData data, HidCaps& caps) {
  lastError_.reset();
  const auto it = descriptors_.find(data);
  if (it == descriptors_.end()) return kHidpStatusInvalidPreparsedData;
  const DescriptorParse parse = ParseReportDescriptor(it->second);
  const auto* layout = std::get_if<ReportLayout>(&parse);
  if (layout == nullptr) return kHidpStatusInvalidPreparsedData;
  HidCaps filled;
  filled.UsagePage = layout->usage_page;
  filled.Usage = layout->usage;
  filled.InputReportByteLength = ReportByteLength(layout->input_bits);
  filled.OutputReportByteLength = ReportByteLength(layout->output_bits);
  filled.FeatureReportByteLength = ReportByteLength(layout->feature_bits);
  caps = filled;
  return kHidpStatusSuccess;
}

std::optional<int> HidrawHost::FeatureFd(DeviceHandle handle) const {
  if (!devices_.contains(handle)) return std::nullopt;
  return static_cast<int>(handle);
}

bool HidrawHost::CarriesFeatureReports(DeviceHandle handle) {
  return devices_.contains(handle);
}

bool HidrawHost::SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) {
  lastError_.reset();
  const auto fd = FeatureFd(handle);
  if (!fd || !FeatureLengthUsable(report.size())) return false;
  const int moved = kernel_->SetFeature(*fd, report);
  if (moved < 0) lastError_ = ErrnoReason(errno);
  return moved == static_cast<int>(report.size());
}

bool HidrawHost::GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) {
  lastError_.reset();
  const auto fd = FeatureFd(handle);
  if (!fd || !FeatureLengthUsable(report.size())) return false;
  const int moved = kernel_->GetFeature(*fd, report);
  if (moved < 0) lastError_ = ErrnoReason(errno);
  // A device may answer with fewer bytes than its report declares (a USB
  // short transfer); the kernel then returns that count and leaves the rest
  // of the buffer as it was. Such an answer counts, its missing tail read as
  // zeros rather than as whatever the buffer held. An answer without even
  // the report-ID byte carries nothing.
  if (moved < 1 || moved > static_cast<int>(report.size())) return false;
  std::fill(report.begin() + moved, report.end(), std::uint8_t{0});
  return true;
}

EventHandle HidrawHost::CreateReadEvent() {
  lastError_.reset();
  int fd = ::eventfd(0, EFD_CLOEXEC);
  int error = errno;
  if (fd == static_cast<int>(kNoEvent)) {
    // fd 0 (stdin closed) would read as "no event": move it elsewhere.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
    error = errno;
    ::close(fd);
    fd = moved;
  }
  if (fd < 0) {
    lastError_ = ErrnoReason(error);
    return kNoEvent;
  }
  const EventHandle event{fd};
  events_.insert(event);
  return event;
}

std::optional<SystemReason> HidrawHost::LastError() const {
  return lastError_;
}

void HidrawHost::CloseEvent(EventHandle event) {
  // Only events made here are closed, never an fd the caller passed by mistake.
  if (events_.erase(event) != 0) ::close(static_cast<int>(event));
}

}  // namespace hidhost
