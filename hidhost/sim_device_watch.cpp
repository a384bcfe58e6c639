#include "hidhost/sim_device_watch.h"

#include <utility>

namespace hidhost {

SimDeviceWatch::SimDeviceWatch(std::shared_ptr<SimHidBus> bus) : bus_(std::move(bus)) {}

SimDeviceWatch::~SimDeviceWatch() {
  if (watcher_ != 0) bus_->StopWatchingPresence(watcher_);
}

std::optional<fileio::Failure> SimDeviceWatch::Start(ChangesWaiting waiting) {
  waiting_ = std::move(waiting);
  if (watcher_ != 0) return std::nullopt;
  watcher_ = bus_->WatchPresence([this](const SimDeviceConfig& device, bool present) {
    // As a system tells it: the identifiers of a device that arrives, only the path of one that
    // is gone.
    DeviceChange change;
    change.kind = present ? DeviceChange::Kind::Arrived : DeviceChange::Kind::Removed;
    change.path = device.path;
    if (present) change.ids = DeviceIds{device.attributes.VendorID, device.attributes.ProductID};
    changes_.push_back(std::move(change));
    if (waiting_) waiting_();
  });
  return std::nullopt;
}

std::vector<DeviceChange> SimDeviceWatch::TakeChanges() {
  return std::exchange(changes_, {});
}

}  // namespace hidhost
