#pragma once

// A simulated HID bus with one emulated reader plugged in, so that every
// reader command can be tried without hardware.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hidhost/sim_bus.h"
#include "readersim/emulated_reader.h"

namespace readersim {

// Device path of the emulated reader on the simulated bus.
inline constexpr const char* kSimulatedReaderPath = "sim:reader0";

struct SimulatedReaderBus {
  std::shared_ptr<hidhost::SimHidBus> bus;
  std::shared_ptr<EmulatedReader> reader;
  // The reader's place on the bus (for faults and unplugging).
  std::size_t place = 0;
};

// The bus holds the reader with the build's vendor and product id and a
// feature report length of 131; it also takes the 9-byte reports of the
// keyboard feed.
SimulatedReaderBus CreateSimulatedReaderBus();

// Plugs `reader` (an EmulatedReader, or a device standing in for one) into `bus` at `path` with
// the identifiers and capabilities of the one of CreateSimulatedReaderBus and at `location`, and
// returns its place, so that one bus can hold several readers.
std::size_t PlugSimulatedReader(hidhost::SimHidBus& bus, std::shared_ptr<hidhost::SimDevice> reader,
                                const std::string& path, hidhost::InterfaceLocation location = {});

// Where the simulated reader at `path` that is reader `number` (from 1) of its bus is plugged in:
// port "1-NUMBER" of bus 1, and its serial number "SIM-" and the path's name ("SIM-reader01" for
// "sim:reader01"), which stays with its state file whatever other readers there are.
hidhost::InterfaceLocation SimulatedReaderLocation(const std::string& path, std::size_t number);

// A swipe on the simulated bus: the bytes the reader typed and the input reports the bus
// delivered for them, each report-ID byte first.
struct SimulatedSwipe {
  std::string bytes;
  std::vector<std::vector<std::uint8_t>> reports;
};

// Swipes `card` through the emulated reader present at `path` on `bus`; nullopt when there is
// none there (no device, or a device that is no EmulatedReader).
std::optional<SimulatedSwipe> SwipeSimulatedReader(hidhost::SimHidBus& bus, const std::string& path,
                                                   const SwipedCard& card);

}  // namespace readersim
