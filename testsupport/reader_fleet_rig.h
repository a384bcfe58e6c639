#pragma once

// Several emulated readers on one simulated bus, as a hub full of readers appears, each of which
// can be made to refuse one of the frames it is sent.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hidhost/sim_bus.h"
#include "readersim/emulated_reader.h"

namespace testsupport {

// An emulated reader that refuses the n-th set-feature it is sent, counted on this reader alone.
class RefusingReader : public hidhost::SimDevice {
 public:
  RefusingReader() : reader_(std::make_shared<readersim::EmulatedReader>()) {}

  // The `number`-th set-feature (1-based, counted from the reader's first) is refused.
  void RefuseSetFeature(int number) { refused_ = number; }

  bool OnSetFeature(std::span<const std::uint8_t> report) override;
  bool OnGetFeature(std::span<std::uint8_t> report) override;

  readersim::EmulatedReader& Reader() { return *reader_; }

 private:
  std::shared_ptr<readersim::EmulatedReader> reader_;
  int received_ = 0;
  int refused_ = 0;
};

struct ReaderFleetRig {
  // `count` readers at "sim:reader01", "sim:reader02", ... in that enumeration order.
  explicit ReaderFleetRig(int count);

  readersim::EmulatedReader& Reader(std::size_t n) { return devices[n]->Reader(); }
  // Plugs one more reader in at `path`, after the others.
  void Plug(const std::string& path);

  std::shared_ptr<hidhost::SimHidBus> bus = std::make_shared<hidhost::SimHidBus>();
  std::vector<std::shared_ptr<RefusingReader>> devices;
  std::vector<std::size_t> places;
  std::vector<std::string> paths;
};

}  // namespace testsupport
