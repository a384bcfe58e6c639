#include "session/keyboard_reports.h"

#include <algorithm>
#include <array>

namespace session {

namespace {

// Report-ID byte, modifier bits, reserved byte, six usages.
constexpr std::size_t kModifierOffset = 1;
constexpr std::size_t kFirstUsageOffset = 3;
constexpr std::size_t kUsageCount = 6;
constexpr std::size_t kBootReportLength = kFirstUsageOffset + kUsageCount;

}  // namespace

std::vector<typing::KeyPress> PressesOfReports(std::span<const std::vector<std::uint8_t>> reports) {
  std::vector<typing::KeyPress> presses;
  std::array<std::uint8_t, kUsageCount> down{};
  for (const std::vector<std::uint8_t>& report : reports) {
    if (report.size() < kBootReportLength) continue;
    std::array<std::uint8_t, kUsageCount> now{};
    std::copy_n(report.begin() + kFirstUsageOffset, kUsageCount, now.begin());
    for (const std::uint8_t usage : now) {
      if (usage == 0 || std::find(down.begin(), down.end(), usage) != down.end()) continue;
      presses.push_back(typing::KeyPress{report[kModifierOffset], usage});
    }
    down = now;
  }
  return presses;
}

}  // namespace session
