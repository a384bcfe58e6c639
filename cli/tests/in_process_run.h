#pragma once

// msrctl run in this process on a simulated bus the test sets up, faults included.

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/msrctl.h"
#include "hidhost/sim_bus.h"

namespace cli::testing {

struct RunResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

// The bus stands for this machine's HID interfaces, whatever the global options say. A reader
// another command holds is waited for the usual 10 s, in steps that return at once.
class BusAccess : public HidAccess {
 public:
  explicit BusAccess(std::shared_ptr<hidhost::SimHidBus> bus) : bus_(std::move(bus)) {}
  std::shared_ptr<hidhost::HidHost> Open() override { return bus_; }
  std::optional<fileio::Failure> Close() override { return std::nullopt; }
  fileio::LockWait ReaderWait() const override {
    fileio::LockWait wait;
    wait.pause = [](std::chrono::milliseconds) {};
    return wait;
  }
  std::shared_ptr<hidhost::SimHidBus> SimulatedBus() const override { return bus_; }

 private:
  std::shared_ptr<hidhost::SimHidBus> bus_;
};

// Runs "msrctl" followed by `arguments` on `bus`.
inline RunResult RunOnBus(const std::shared_ptr<hidhost::SimHidBus>& bus,
                          std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "msrctl");
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunMsrctl(arguments, Console{out, err}, [bus](const ReaderOptions&) {
    return std::make_unique<BusAccess>(bus);
  });
  return {status, out.str(), err.str()};
}

}  // namespace cli::testing
