// KbdSendData with 255 bytes through the shared library on the simulated
// reader, with the real 5 ms waits. The ideal is the waits alone: 31 full
// reports x 5 ms = 155 ms; "vs_ideal" is the measured time over that.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "build_config.h"
#include "wedgeport.h"

namespace {

constexpr double kIdealMilliseconds = 31 * 5.0;

void SendDataOf255Bytes(benchmark::State& state) {
  setenv("MSR_SIMULATED_READER", "1", 1);
  char id[32];
  std::snprintf(id, sizeof id, "VID_%04X&PID_%04X", buildconfig::READER_VENDOR_ID,
                buildconfig::READER_PRODUCT_ID);
  if (KbdOpen(id) == -1) {
    state.SkipWithError("the simulated reader could not be opened");
    return;
  }
  std::vector<unsigned char> data(255);
  std::iota(data.begin(), data.end(), static_cast<unsigned char>(1));

  std::chrono::duration<double, std::milli> total{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (KbdSendData(data.data(), 255) != 0) state.SkipWithError("a report was refused");
    total += std::chrono::steady_clock::now() - start;
  }
  KbdClose();
  state.counters["vs_ideal"] =
      total.count() / static_cast<double>(state.iterations()) / kIdealMilliseconds;
}
BENCHMARK(SendDataOf255Bytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
