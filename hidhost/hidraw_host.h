#pragma once

// The Linux backend of HidHost on the kernel's hidraw interface: the device
// list comes from the hidraw sysfs class folder, attributes from
// HIDIOCGRAWINFO, capabilities from the report descriptor (HIDIOCGRDESC),
// feature reports from HIDIOCSFEATURE / HIDIOCGFEATURE.

#include <linux/hidraw.h>
#include <linux/ioctl.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "hidhost/hid_host.h"

namespace hidhost {

// The system calls the backend makes on a hidraw node. Each returns what the
// call returns (-1 with errno set on failure), so tests can stand in for a
// kernel device that this machine does not have.
class HidrawKernel {
 public:
  virtual ~HidrawKernel() = default;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual int GetRawInfo(int fd, hidraw_devinfo& info) = 0;
  virtual int GetDescriptorSize(int fd, int& size) = 0;
  // `descriptor.size` says how many bytes to fetch.
  virtual int GetDescriptor(int fd, hidraw_report_descriptor& descriptor) = 0;
  // Both return the byte count the kernel moved.
  virtual int SetFeature(int fd, std::span<const std::uint8_t> report) = 0;
  virtual int GetFeature(int fd, std::span<std::uint8_t> report) = 0;
  // faccessat(2) with the effective ids, as open(2) checks them. The system's
  // answer unless a stand-in plays permissions of its own.
  virtual int Access(const std::string& path, int mode);
  // flock(2): the advisory lock of this suite's commands on a node.
  virtual int Flock(int fd, int operation);
  // Waits before an open is tried again; tests pass without waiting.
  virtual void Pause(std::chrono::milliseconds duration);
};

// open(2), close(2) and the hidraw ioctls.
std::unique_ptr<HidrawKernel> MakeSystemHidrawKernel();

inline constexpr const char* kSysfsHidrawClass = "/sys/class/hidraw";
inline constexpr const char* kDevFolder = "/dev";

// The longest feature report one ioctl can carry: its length is encoded in
// the size field of the request number.
inline constexpr std::size_t kMaxFeatureReportBytes = _IOC_SIZEMASK;

// Right after plug-in a node's class entry can exist before its /dev node: an
// open that finds no node while the entry is there is tried again, this many
// times with this pause before each.
inline constexpr int kNodeAppearanceRetries = 10;
inline constexpr std::chrono::milliseconds kNodeAppearancePause{50};

class HidrawHost : public HidHost {
 public:
  // `classDir` is listed for the device nodes, which are opened in `devDir`.
  explicit HidrawHost(std::filesystem::path classDir = kSysfsHidrawClass,
                      std::filesystem::path devDir = kDevFolder,
                      std::unique_ptr<HidrawKernel> kernel = MakeSystemHidrawKernel());
  // Closes whatever the caller left open.
  ~HidrawHost() override;

  HidrawHost(const HidrawHost&) = delete;
  HidrawHost& operator=(const HidrawHost&) = delete;

  DeviceListHandle OpenDeviceList() override;
  EnumResult EnumerateInterface(DeviceListHandle list, std::uint32_t index) override;
  std::optional<std::string> GetInterfacePath(DeviceListHandle list, std::uint32_t index) override;
  void DestroyDeviceList(DeviceListHandle list) override;
  // From the node's sysfs uevent file (HID_ID, HID_NAME).
  std::optional<InterfaceIdentity> GetInterfaceIdentity(DeviceListHandle list,
                                                        std::uint32_t index) override;
  // From sysfs: the USB device folder above the node's HID device, and its uevent's HID_UNIQ.
  InterfaceLocation GetInterfaceLocation(DeviceListHandle list, std::uint32_t index) override;
  // From the permission check on the node; nullopt when the check fails for
  // another reason than permission (the node is missing, for one).
  std::optional<NodeAccess> GetPathAccess(const std::string& path) override;

  // A node of `devDir` whose class entry exists but that is not there yet is
  // waited for (kNodeAppearanceRetries, kNodeAppearancePause).
  DeviceHandle OpenPath(const std::string& path, Access access) override;
  bool CloseDevice(DeviceHandle handle) override;

  // The hidraw interface does not report the release number: VersionNumber is the USB device's
  // bcdDevice from sysfs (ReadHidrawRelease), or 0 with VersionKnown false when there is none.
  bool GetAttributes(DeviceHandle handle, HidAttributes& attributes) override;
  PreparsedData GetPreparsedData(DeviceHandle handle) override;
  void FreePreparsedData(PreparsedData data) override;
  // Fills UsagePage, Usage and the three report lengths from the report
  // descriptor; the per-item counts stay 0, nothing of this system reads them.
  std::uint32_t GetCaps(PreparsedData data, HidCaps& caps) override;

  // True for every handle open here: the feature ioctls work on a
  // read-only descriptor too.
  bool CarriesFeatureReports(DeviceHandle handle) override;
  bool SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) override;
  bool GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) override;

  // An exclusive flock on a descriptor of its own on the node, opened for reading (which every
  // usable reader's node allows), so that the hold outlives the command's own opens and closes.
  // Another process's flock on the node, or another descriptor's in this one, is Busy.
  LockResult LockDevice(const std::string& path, DeviceLock& lock) override;
  void UnlockDevice(DeviceLock lock) override;

  EventHandle CreateReadEvent() override;
  void CloseEvent(EventHandle event) override;

  // errno of the failing system call: open, close, the ioctls, flock, eventfd and its fcntl. A
  // class folder that cannot be listed gives none.
  std::optional<SystemReason> LastError() const override;

 private:
  // The fd of a handle open here; nullopt for any other.
  std::optional<int> FeatureFd(DeviceHandle handle) const;
  // Whether `path` is a node of devDir_ whose class entry exists.
  bool HasClassEntry(const std::string& path) const;

  std::filesystem::path classDir_;
  std::filesystem::path devDir_;
  std::unique_ptr<HidrawKernel> kernel_;
  std::map<DeviceListHandle, std::vector<std::string>> lists_;
  std::map<DeviceHandle, Access> devices_;     // fd -> how it was opened
  std::map<DeviceHandle, std::string> nodes_;  // fd -> its node's name in devDir_
  std::map<PreparsedData, std::vector<std::uint8_t>> descriptors_;
  std::set<EventHandle> events_;
  std::set<DeviceLock> locks_;  // their descriptors
  std::intptr_t nextId_ = 1;    // for lists and preparsed data
  std::optional<SystemReason> lastError_;
};

}  // namespace hidhost
