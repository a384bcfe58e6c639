#pragma once

// The exported functions of the library on a fresh simulated bus, with a
// wait that records instead of sleeping. The order of what happens is kept
// as one timeline: "set" for an accepted report, "refused" for a refused
// one, "wait 5" for a 5 ms wait.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hidhost/sim_bus.h"
#include "testsupport/recording_sim_device.h"
#include "wedgeport/process_feed.h"
#include "wedgeport/wedgeport.h"

namespace wedgeport::testing {

using Bytes = std::vector<std::uint8_t>;
using Timeline = std::vector<std::string>;

inline constexpr const char* kWantedId = "VID_5A3C&PID_0034";
inline constexpr std::uint16_t kWantedVendor = 0x5A3C;
inline constexpr std::uint16_t kWantedProduct = 0x0034;

class BusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_->afterCall = [timeline = timeline_](const hidhost::SimCall& call) {
      if (call.name == "SetFeature") timeline->push_back(call.ok ? "set" : "refused");
    };
    ReplaceProcessFeed([bus = bus_] { return bus; },
                       [timeline = timeline_](std::chrono::milliseconds wait) {
                         timeline->push_back("wait " + std::to_string(wait.count()));
                       });
  }

  // Plugs in a device that takes 9-byte feature reports; returns its place.
  std::size_t Plug(const std::string& path, std::uint16_t vendor = kWantedVendor,
                   std::uint16_t product = kWantedProduct) {
    hidhost::SimDeviceConfig config;
    config.path = path;
    config.attributes = {12, vendor, product, 0x0100};
    config.caps.FeatureReportByteLength = 9;
    config.device = std::make_shared<testsupport::RecordingSimDevice>();
    return bus_->AddDevice(config);
  }

  // The paths opened, in order.
  std::vector<std::string> Opened() const {
    std::vector<std::string> paths;
    for (const auto& call : bus_->Log()) {
      if (call.name.starts_with("OpenPath") && call.ok) paths.push_back(call.path);
    }
    return paths;
  }

  std::shared_ptr<hidhost::SimHidBus> bus_ = std::make_shared<hidhost::SimHidBus>();
  std::shared_ptr<Timeline> timeline_ = std::make_shared<Timeline>();
};

}  // namespace wedgeport::testing
