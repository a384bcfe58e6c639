#pragma once

// A device for the simulated bus that takes every report and keeps it, and answers get-feature
// requests from a queue of prepared answers (zeros when the queue is empty).

#include <cstdint>
#include <span>
#include <vector>

#include "hidhost/sim_bus.h"

namespace testsupport {

class RecordingSimDevice : public hidhost::SimDevice {
 public:
  bool OnSetFeature(std::span<const std::uint8_t> report) override;
  bool OnGetFeature(std::span<std::uint8_t> report) override;

  std::vector<std::vector<std::uint8_t>> received;
  std::vector<std::vector<std::uint8_t>> answers;
};

}  // namespace testsupport
