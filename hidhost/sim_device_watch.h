#pragma once

// The device watch of the simulated bus: the bus tells of each device plugged in or pulled out,
// and the watch hands the changes on as a system's watch does.

#include <memory>
#include <vector>

#include "hidhost/device_watch.h"
#include "hidhost/sim_bus.h"

namespace hidhost {

class SimDeviceWatch : public DeviceWatch {
 public:
  explicit SimDeviceWatch(std::shared_ptr<SimHidBus> bus);
  ~SimDeviceWatch() override;
  SimDeviceWatch(const SimDeviceWatch&) = delete;
  SimDeviceWatch& operator=(const SimDeviceWatch&) = delete;

  // Calls `waiting` from within the bus's AddDevice and SetPresent.
  std::optional<fileio::Failure> Start(ChangesWaiting waiting) override;
  std::optional<int> Descriptor() const override { return std::nullopt; }
  std::vector<DeviceChange> TakeChanges() override;

 private:
  std::shared_ptr<SimHidBus> bus_;
  int watcher_ = 0;
  ChangesWaiting waiting_;
  std::vector<DeviceChange> changes_;
};

}  // namespace hidhost
