/*
 * Records each report sent and plays prepared answers back in order, one per request, accepting
 * every call.
 */
#include "testsupport/recording_sim_device.h"

#include <algorithm>

namespace testsupport {

bool RecordingSimDevice::OnSetFeature(std::span<const std::uint8_t> report) {
  received.emplace_back(report.begin(), report.end());
  return true;
}

bool RecordingSimDevice::OnGetFeature(std::span<std::uint8_t> report) {
  std::fill(report.begin(), report.end(), std::uint8_t{0});
  if (!answers.empty()) {
    const auto& answer = answers.front();
    // A short answer leaves zeros behind it and a long one is cut to the report.
    std::copy_n(answer.begin(), std::min(answer.size(), report.size()), report.begin());
    answers.erase(answers.begin());
  }
  return true;
}

}  // namespace testsupport
