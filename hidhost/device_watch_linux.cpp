#include "hidhost/device_watch_linux.h"

#include <libudev.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "hidhost/platform_device_watch.h"

namespace hidhost {

namespace {

// The socket udev's daemon listens on while it runs.
constexpr const char* kUdevControl = "/run/udev/control";

fileio::Failure WatchFailure(const char* what, int error) {
  return fileio::Failure(std::string(what) + ": " + std::strerror(error));
}

// The identifiers of the HID device a hidraw node belongs to; none when it cannot be asked (a
// device that is gone has left sysfs).
std::optional<DeviceIds> IdsOfHidrawDevice(udev_device* device) {
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
  if (hid == nullptr) return std::nullopt;
  const char* hidId = udev_device_get_property_value(hid, "HID_ID");
  if (hidId == nullptr) return std::nullopt;
  return IdsOfHidId(hidId);
}

}  // namespace

UeventWatch::~UeventWatch() {
  if (monitor_ != nullptr) udev_monitor_unref(monitor_);
  if (udev_ != nullptr) udev_unref(udev_);
}

std::optional<fileio::Failure> UeventWatch::Start(ChangesWaiting /*waiting*/) {
  if (monitor_ != nullptr) return std::nullopt;
  errno = 0;
  udev_ = udev_new();
  if (udev_ == nullptr) return WatchFailure("udev_new", errno != 0 ? errno : ENOMEM);
  source_ = access(kUdevControl, F_OK) == 0 ? "udev" : "kernel";
  errno = 0;
  monitor_ = udev_monitor_new_from_netlink(udev_, source_.c_str());
  if (monitor_ == nullptr) {
    return WatchFailure("the uevent socket cannot be opened", errno != 0 ? errno : EPERM);
  }
  if (const int result =
          udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr);
      result < 0) {
    return WatchFailure("the hidraw filter cannot be set", -result);
  }
  if (const int result = udev_monitor_enable_receiving(monitor_); result < 0) {
    return WatchFailure("the uevent socket cannot be bound", -result);
  }
  return std::nullopt;
}

std::optional<int> UeventWatch::Descriptor() const {
  if (monitor_ == nullptr) return std::nullopt;
  return udev_monitor_get_fd(monitor_);
}

std::vector<DeviceChange> UeventWatch::TakeChanges() {
  std::vector<DeviceChange> changes;
  if (monitor_ == nullptr) return changes;
  // The socket does not block: the monitor answers null once nothing more waits.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    const std::unique_ptr<udev_device, decltype(&udev_device_unref)> held(device,
                                                                          &udev_device_unref);
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    if (action == nullptr) continue;
    DeviceChange change;
    if (std::string_view(action) == "add") {
      change.kind = DeviceChange::Kind::Arrived;
      change.ids = IdsOfHidrawDevice(device);
    } else if (std::string_view(action) == "remove") {
      change.kind = DeviceChange::Kind::Removed;
    } else {
      // "change", "bind", ...: the node is still the one it was.
      continue;
    }
    if (node != nullptr) change.path = node;
    changes.push_back(std::move(change));
  }
  return changes;
}

std::unique_ptr<DeviceWatch> CreatePlatformDeviceWatch() {
  return std::make_unique<UeventWatch>();
}

}  // namespace hidhost
