// msrctl on a folder of simulated readers, run in this process as the program runs: a command
// that changes nothing (update --all with what the readers hold already) and one that changes
// every reader (update --all with two settings files in turn, so each run saves every state).
// The time per reader should stay the same from 1 to 1000 readers.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/msrctl.h"
#include "readersim/emulated_reader.h"
#include "readersim/reader_state_file.h"
#include "session/settings_file_io.h"

namespace {

// A folder of `count` new readers and two settings files beside it, removed afterwards.
class ReaderFolder {
 public:
  explicit ReaderFolder(int count) {
    root_ = std::filesystem::temp_directory_path() / ("msr_bench_readers_" + std::to_string(count));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "readers");
    const readersim::EmulatedReader fresh;
    const std::string state = readersim::FormatReaderState(fresh);
    for (int number = 1; number <= count; ++number) {
      char name[32];
      std::snprintf(name, sizeof name, "reader%04d.state", number);
      std::ofstream(root_ / "readers" / name, std::ios::binary) << state;
    }
    session::ReaderSettings settings = session::StartupSettings();
    std::ofstream(root_ / "first.map", std::ios::binary) << session::FormatSettingsFile(settings);
    settings.texts[0] = "second";
    std::ofstream(root_ / "second.map", std::ios::binary) << session::FormatSettingsFile(settings);
  }
  ~ReaderFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ReaderFolder(const ReaderFolder&) = delete;
  ReaderFolder& operator=(const ReaderFolder&) = delete;

  // msrctl --simulated-reader=FOLDER update --all FILE; its exit status.
  int Update(const char* file) const {
    std::ostringstream out;
    std::ostringstream err;
    return cli::RunMsrctl({"msrctl", "--simulated-reader=" + (root_ / "readers").string(), "update",
                           "--all", (root_ / file).string()},
                          cli::Console{out, err}, cli::MakeSystemHidAccess);
  }

 private:
  std::filesystem::path root_;
};

void UpdateAllUnchanged(benchmark::State& state) {
  const ReaderFolder folder(static_cast<int>(state.range(0)));
  if (folder.Update("first.map") != 0) state.SkipWithError("the first update failed");
  for (auto _ : state) {
    if (folder.Update("first.map") != 0) state.SkipWithError("update --all failed");
  }
  state.counters["per_reader"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(UpdateAllUnchanged)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void UpdateAllChanged(benchmark::State& state) {
  const ReaderFolder folder(static_cast<int>(state.range(0)));
  bool second = false;
  for (auto _ : state) {
    second = !second;
    if (folder.Update(second ? "second.map" : "first.map") != 0) {
      state.SkipWithError("update --all failed");
    }
  }
  state.counters["per_reader"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(UpdateAllChanged)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
