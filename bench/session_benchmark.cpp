// The program's own cost per frame of "Update" (18 frames), a full read-back (5 requests and 53
// answers) and the write-back (53 reports) through the reader session on the simulated reader,
// whose bus keeps no log. "per_frame" is the time of one feature request.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "build_config.h"
#include "readersim/simulated_bus.h"
#include "session/reader_session.h"

namespace {

struct Session {
  Session() {
    sim.bus->SetLogLimit(0);
    session.Connect();
  }
  readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
  session::ReaderSession session{
      sim.bus, session::SessionHooks{[](double) {}, nullptr, nullptr, {}, nullptr},
      buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID};
};

// The rate is frames times iterations over time, and the inversion turns it into time per frame:
// 18 frames in an iteration of 36 us give 2 us.
void PerFrame(benchmark::State& state, int frames) {
  state.counters["per_frame"] = benchmark::Counter(
      frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

session::ReaderSettings SampleSettings() {
  session::ReaderSettings settings = session::StartupSettings();
  for (std::size_t i = 0; i < settings.texts.size(); ++i) {
    // The index makes each text different, from "text 0<CR>" upwards.
    settings.texts[i] = "text " + std::to_string(i) + "<CR>";
  }
  return settings;
}

void SessionUpdate(benchmark::State& state) {
  Session rig;
  const session::ReaderSettings settings = SampleSettings();
  for (auto _ : state) {
    if (!rig.session.Update(settings).AllAccepted()) state.SkipWithError("a frame was refused");
  }
  PerFrame(state, 18);
}
BENCHMARK(SessionUpdate)->Unit(benchmark::kMicrosecond);

void SessionReadBack(benchmark::State& state) {
  Session rig;
  for (auto _ : state) {
    if (!rig.session.ReadBack().AllAccepted()) state.SkipWithError("a request was refused");
  }
  // Requests and answers both count, so the time is divided by 58.
  PerFrame(state, 5 + 53);
}
BENCHMARK(SessionReadBack)->Unit(benchmark::kMicrosecond);

void SessionWriteBack(benchmark::State& state) {
  Session rig;
  // One read-back outside the timed loop supplies the stores that each pass sends again; without a
  // complete set there is nothing to resend.
  const auto stores = rig.session.ReadBack().CompleteStores();
  if (!stores) {
    state.SkipWithError("the read-back was incomplete");
    return;
  }
  for (auto _ : state) {
    if (!rig.session.Resend(*stores).AllAccepted()) state.SkipWithError("a report was refused");
  }
  PerFrame(state, 53);
}
BENCHMARK(SessionWriteBack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
