#pragma once

// The Linux device watch: the kernel's uevents of the hidraw subsystem through libudev's monitor.
// Where udev runs, its own events are watched, which come once its rules (the reader's access
// among them) are applied; where it does not (a container, a minimal system), the kernel's.

#include <string>

#include "hidhost/device_watch.h"

struct udev;
struct udev_monitor;

namespace hidhost {

class UeventWatch : public DeviceWatch {
 public:
  UeventWatch() = default;
  ~UeventWatch() override;
  UeventWatch(const UeventWatch&) = delete;
  UeventWatch& operator=(const UeventWatch&) = delete;

  // Opens the monitor's netlink socket; `waiting` is not called, the descriptor tells.
  std::optional<fileio::Failure> Start(ChangesWaiting waiting) override;
  std::optional<int> Descriptor() const override;
  std::vector<DeviceChange> TakeChanges() override;

  // Which events the started watch receives: "udev" or "kernel".
  const std::string& Source() const { return source_; }

 private:
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::string source_;
};

}  // namespace hidhost
