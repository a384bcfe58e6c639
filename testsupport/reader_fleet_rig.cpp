/*
 * Plugs numbered readers into one shared bus, each behind a wrapper that counts set-feature frames
 * and passes them on to its own emulated reader.
 */
#include "testsupport/reader_fleet_rig.h"

#include <cstdio>

#include "readersim/simulated_bus.h"

namespace testsupport {

bool RefusingReader::OnSetFeature(std::span<const std::uint8_t> report) {
  // Counting before comparing makes the number 1-based, so the initial 0 refuses nothing. The
  // refused frame is counted but never reaches the emulated reader.
  if (++received_ == refused_) return false;
  return reader_->OnSetFeature(report);
}

bool RefusingReader::OnGetFeature(std::span<std::uint8_t> report) {
  return reader_->OnGetFeature(report);
}

ReaderFleetRig::ReaderFleetRig(int count) {
  for (int n = 1; n <= count; ++n) {
    char path[32];
    std::snprintf(path, sizeof path, "sim:reader%02d", n);
    Plug(path);
  }
}

void ReaderFleetRig::Plug(const std::string& path) {
  devices.push_back(std::make_shared<RefusingReader>());
  paths.push_back(path);
  places.push_back(readersim::PlugSimulatedReader(*bus, devices.back(), path));
}

}  // namespace testsupport
