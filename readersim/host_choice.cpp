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

std::shared_ptr<hidhost::HidHost> ChooseHidHost(bool simulatedReaderRequested) {
  std::shared_ptr<hidhost::HidHost> host;
  if (simulatedReaderRequested || SimulatedReaderFromEnvironment()) {
    host = CreateSimulatedReaderBus().bus;
  } else {
    host = hidhost::CreatePlatformHidHost();
  }
  return hidhost::WithTraceFromEnvironment(std::move(host));
}

}  // namespace readersim
