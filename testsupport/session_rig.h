#pragma once

// A reader session on the emulated reader of the simulated bus, with waits recorded instead of
// waited and key code file problems collected.

#include <chrono>
#include <utility>
#include <vector>

#include "build_config.h"
#include "session/reader_session.h"
#include "testsupport/reader_rig.h"

namespace testsupport {

// The usual wait for a reader another command holds, in steps that return at once.
inline fileio::LockWait ReaderWaitWithoutSleeping() {
  fileio::LockWait wait;
  wait.pause = [](std::chrono::milliseconds) {};
  return wait;
}

struct SessionRig {
  explicit SessionRig(std::uint16_t featureLength = 131) : sim(MakeBus(featureLength)) {}

  // The connect step; the log and the recorded waits start empty afterwards.
  session::ConnectOutcome Connect() {
    const session::ConnectOutcome outcome = session.Connect();
    sim.bus->ClearLog();
    waits.clear();
    return outcome;
  }

  std::vector<Bytes> SentReports() const { return sim.bus->SetFeatureReports(); }
  void Unplug() { sim.bus->SetPresent(sim.place, false); }
  readersim::EmulatedReader& Reader() { return *sim.reader; }

  readersim::SimulatedReaderBus sim;
  std::vector<double> waits;
  std::vector<session::KeyCodeFileReport> keyCodeFileProblems;
  // What the connect step's search reported before each interface: {examined, total}.
  std::vector<std::pair<int, int>> searchProgress;
  session::ReaderSession session{
      sim.bus,
      session::SessionHooks{
          [this](double ms) { waits.push_back(ms); }, nullptr,
          [this](const session::KeyCodeFileReport& report) {
            keyCodeFileProblems.push_back(report);
          },
          ReaderWaitWithoutSleeping(),
          [this](int examined, int total) { searchProgress.emplace_back(examined, total); }},
      buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID};
};

}  // namespace testsupport
