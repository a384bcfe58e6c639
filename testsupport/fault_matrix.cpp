/*
 * Describes each reader command as a run of numbered feature requests and makes a chosen one fail
 * on the simulated bus. FeatureRequests takes the list of a fault-free run from the log; ArmFault
 * needs that list to set up the fault, and ExpectedRequests combines it with a RequestShape to
 * tell what the faulted run sends. ClearFaults takes the fault away again. Request numbers count
 * from 1, vector positions from 0.
 */
#include "testsupport/fault_matrix.h"

#include <memory>

namespace testsupport {

namespace {

bool IsFeatureRequest(const hidhost::SimCall& call) {
  return call.name == "SetFeature" || call.name == "GetFeature";
}

// Read-back: five reads, each a request and its answers; the decode read follows only a complete
// card-text read and has no open check of its own.
constexpr int kReadSizes[] = {21, 21, 5, 9, 2};

}  // namespace

RequestShape UpdateShape() {
  // Only the first four requests depend on each other: a refusal of request 2 skips 4 - 2 = 2
  // more, and the requests from 5 on are still sent.
  return {18, [](int n) { return n <= 4 ? 4 - n : 0; }, [](int n) { return n < 18; }};
}

RequestShape ReadBackShape() {
  return {58,
          [](int n) {
            // Walks the five reads, which cover requests 1 to 21, 22 to 42, 43 to 47, 48 to 56 and
            // 57 to 58. A refusal at 50 skips the other 6 of the fourth read and the 2 of the
            // decode read that depends on it, 8 in all.
            int first = 1;
            for (int read = 0; read < 5; ++read) {
              const int last = first + kReadSizes[read] - 1;
              if (n <= last) return last - n + (read == 3 ? kReadSizes[4] : 0);
              first = last + 1;
            }
            return 0;
          },
          [](int n) { return n <= 21 + 21 + 5; }};
}

RequestShape ResendShape() {
  return {53, [](int n) { return 53 - n; }, [](int) { return false; }};
}

RequestShape KeysShape() {
  return {2, [](int) { return 0; }, [](int n) { return n == 1; }};
}

RequestShape DisplayShape(bool read) {
  return {read ? 2 : 1, [read](int n) { return read && n == 1 ? 1 : 0; },
          [](int) { return false; }};
}

std::vector<FeatureRequest> FeatureRequests(const hidhost::SimHidBus& bus) {
  std::vector<FeatureRequest> requests;
  for (const hidhost::SimCall& call : bus.Log()) {
    if (!IsFeatureRequest(call)) continue;
    requests.push_back(
        {call.name, call.name == "SetFeature" ? call.bytes : std::vector<std::uint8_t>{}});
  }
  return requests;
}

std::size_t LogIndexOfRequest(const hidhost::SimHidBus& bus, int n) {
  int seen = 0;
  // The order of the two conditions matters: seen goes up only for feature requests.
  for (std::size_t i = 0; i < bus.Log().size(); ++i) {
    if (IsFeatureRequest(bus.Log()[i]) && ++seen == n) return i;
  }
  return bus.Log().size();
}

void ArmFault(readersim::SimulatedReaderBus& sim, const std::vector<FeatureRequest>& faultFree,
              int n, Fault fault, RunStart start) {
  if (fault == Fault::Refused) {
    // The bus counts set and get requests separately and from its first call on, so n is turned
    // into a position among its own kind. If request 1 is a set and request 2 a get, n = 2 gives
    // 1, and with 5 gets already made the sixth is refused.
    const std::string& kind = faultFree.at(static_cast<std::size_t>(n - 1)).name;
    int sameKind = 0;
    for (int i = 0; i < n; ++i) sameKind += faultFree[static_cast<std::size_t>(i)].name == kind;
    if (kind == "SetFeature") {
      sim.bus->Faults().refuseSetFeature = {sim.bus->SetFeatureRequests() + sameKind};
    } else {
      sim.bus->Faults().refuseGetFeature = {sim.bus->GetFeatureRequests() + sameKind};
    }
    return;
  }
  if (n == 1 && start == RunStart::Connected) {
    sim.bus->SetPresent(sim.place, false);
    return;
  }
  // The hook runs after this function has returned, so it shares ownership of the counter.
  auto seen = std::make_shared<int>(0);
  hidhost::SimHidBus* bus = sim.bus.get();
  const std::size_t place = sim.place;
  // Unplugs once request n - 1 is done, so that request n meets an absent reader. Request 1 has
  // none before it and takes the end of the search as its signal.
  sim.bus->afterCall = [bus, place, seen, n](const hidhost::SimCall& call) {
    // A search ends by giving back its list, with the reader open when it was found.
    const bool unplugNow =
        n == 1 ? call.name == "DestroyDeviceList" : IsFeatureRequest(call) && ++*seen == n - 1;
    if (unplugNow) bus->SetPresent(place, false);
  };
}

void ClearFaults(readersim::SimulatedReaderBus& sim) {
  sim.bus->Faults().refuseSetFeature.clear();
  sim.bus->Faults().refuseGetFeature.clear();
  sim.bus->SetPresent(sim.place, true);
  sim.bus->afterCall = nullptr;
}

std::vector<FeatureRequest> ExpectedRequests(const std::vector<FeatureRequest>& faultFree,
                                             const RequestShape& shape, int n, Fault fault) {
  std::vector<FeatureRequest> expected(faultFree.begin(), faultFree.begin() + n);
  if (fault == Fault::Refused) {
    // The refused request was still sent, so the first n entries stay. For an update refused at 2,
    // the list goes on at position 2 + 2 = 4, which is request 5. An unplugged reader gets nothing
    // after n.
    expected.insert(expected.end(), faultFree.begin() + n + shape.skippedAfterRefusal(n),
                    faultFree.end());
  }
  return expected;
}

bool NothingHeld(const hidhost::SimHidBus& bus) {
  return bus.OpenLists() == 0 && bus.OpenHandles() == 0 && bus.HeldPreparsedData() == 0 &&
         bus.OpenEvents() == 0;
}

}  // namespace testsupport
