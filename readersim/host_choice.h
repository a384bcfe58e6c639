#pragma once

// Which HID access the programs run on: the simulated reader or the
// machine's real devices.

#include <memory>
#include <optional>

#include "hidhost/hid_host.h"
#include "hidhost/trace_host.h"
#include "readersim/simulated_bus.h"

namespace readersim {

// The environment variable that asks for the simulated reader when it is "1".
inline constexpr const char* kSimulatedReaderVariable = "MSR_SIMULATED_READER";

// The simulated bus with one emulated reader when `simulatedReaderRequested`
// is set or MSR_SIMULATED_READER is "1" (a bus that keeps no call log);
// otherwise the platform's HID access. Either way feature reports are traced
// when MSR_TRACE_FILE names a file; `traceProblem` is told once when that file
// cannot be written.
std::shared_ptr<hidhost::HidHost> ChooseHidHost(bool simulatedReaderRequested,
                                                const hidhost::TraceProblem& traceProblem = {});

struct HidHostChoice {
  std::shared_ptr<hidhost::HidHost> host;
  // The simulated bus and its reader, when they were chosen: what a program needs to plug the
  // reader in and pull it out, and to watch the bus.
  std::optional<SimulatedReaderBus> simulated;
};

// ChooseHidHost, with the simulated bus behind the host when it was chosen.
HidHostChoice ChooseHidHostAndBus(bool simulatedReaderRequested,
                                  const hidhost::TraceProblem& traceProblem = {});

}  // namespace readersim
