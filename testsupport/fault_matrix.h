#pragma once

// The fault matrix shared by the session, msrctl and window tests: the feature requests of each
// reader command and what a fault at request n does to them, and the injection of that fault on
// the simulated bus (request n refused, or the reader unplugged just before it).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "readersim/simulated_bus.h"

namespace testsupport {

// The feature requests of a reader command and what a failed request n (1-based) leaves out.
struct RequestShape {
  int requests = 0;
  // Requests of the fault-free run not sent when request n is refused: the rest of the failed
  // sender and any sender that depends on it.
  std::function<int(int n)> skippedAfterRefusal;
  // Whether a later sender runs the open check after request n failed, and so finds an
  // unplugged reader gone.
  std::function<bool(int n)> laterOpenCheck;
};

RequestShape UpdateShape();            // language table (4), 13 card texts, decode settings
RequestShape ReadBackShape();          // five reads: a request and 20, 20, 4, 8, 1 answers
RequestShape ResendShape();            // 53 reports, no open check, the first refusal ends it
RequestShape KeysShape();              // upper layer, lower layer
RequestShape DisplayShape(bool read);  // one frame, and one answer for the two reads

enum class Fault { Refused, Unplugged };

struct FeatureRequest {
  std::string name;                 // "SetFeature" or "GetFeature"
  std::vector<std::uint8_t> bytes;  // what a set-feature sent; empty for a get-feature
  bool operator==(const FeatureRequest&) const = default;
};

std::vector<FeatureRequest> FeatureRequests(const hidhost::SimHidBus& bus);
// The log position of feature request n; the log's size when there is none.
std::size_t LogIndexOfRequest(const hidhost::SimHidBus& bus, int n);

// When the run to be faulted starts.
enum class RunStart {
  Connected,      // on a reader already found: an unplug before request 1 happens at once
  WithTheSearch,  // with a connect step: an unplug before request 1 follows the search
};

// Makes request n of the next run, whose fault-free requests were `faultFree`, fail as `fault`
// says.
void ArmFault(readersim::SimulatedReaderBus& sim, const std::vector<FeatureRequest>& faultFree,
              int n, Fault fault, RunStart start = RunStart::Connected);
// No refusals, the reader present, nothing watching the calls.
void ClearFaults(readersim::SimulatedReaderBus& sim);

// The requests a run with `fault` at request n sends: the fault-free ones up to n, then for a
// refusal those after the skipped ones.
std::vector<FeatureRequest> ExpectedRequests(const std::vector<FeatureRequest>& faultFree,
                                             const RequestShape& shape, int n, Fault fault);

// Whether the bus holds no list, handle, preparsed data or event.
bool NothingHeld(const hidhost::SimHidBus& bus);

}  // namespace testsupport
