#include "readersim/host_choice.h"

#include <cstdlib>
#include <string_view>

#include "hidhost/platform_host.h"
#include "hidhost/trace_host.h"
#include "readersim/simulated_bus.h"

namespace readersim {

namespace {
bool SimulatedReaderFromEnvironment() {
  const char* value = std::getenv(kSimulatedReaderVariable);
  return value != nullptr && std::string_view(value) == "1";
}
}  // namespace

std::shared_ptr<hidhost::HidHost> ChooseHidHost(bool simulatedReaderRequested,
                                                const hidhost::TraceProblem& traceProblem) {
  return ChooseHidHostAndBus(simulatedReaderRequested, traceProblem).host;
}

HidHostChoice ChooseHidHostAndBus(bool simulatedReaderRequested,
                                  const hidhost::TraceProblem& traceProblem) {
  HidHostChoice choice;
  std::shared_ptr<hidhost::HidHost> host;
  if (simulatedReaderRequested || SimulatedReaderFromEnvironment()) {
    choice.simulated = CreateSimulatedReaderBus();
    // Nothing in a running program reads the bus's call log: keep none, so
    // that its memory does not grow with every request.
    choice.simulated->bus->SetLogLimit(0);
    host = choice.simulated->bus;
  } else {
    host = hidhost::CreatePlatformHidHost();
  }
  choice.host = hidhost::WithTraceFromEnvironment(std::move(host), traceProblem);
  return choice;
}

}  // namespace readersim
