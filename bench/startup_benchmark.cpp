// Start-up of the window as a whole process, offscreen on the simulated reader, until the first
// search has found the reader (the program's --exit-when-connected). The floor is the program's
// own schedule: the 100 ms timer before the search and the 1 s wait before opening the reader;
// "above_floor_ms" is what the process takes beyond it, "peak_rss_MiB" its peak memory.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kFloorMilliseconds = 100 + 1000;

void WindowStartUpToDeviceFound(benchmark::State& state) {
  // A settings store of its own, so that the user's is neither read nor written.
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("msr_bench_config_" + std::to_string(getpid()));
  std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen",
                                       "XDG_CONFIG_HOME=" + config.string()};
  for (char** variable = environ; *variable; ++variable) {
    const std::string text = *variable;
    if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("XDG_CONFIG_HOME=", 0) != 0) {
      environment.push_back(text);
    }
  }
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string program = WINDOW_PROGRAM;
  std::string simulated = "--simulated-reader";
  std::string exitWhenConnected = "--exit-when-connected";
  char* argv[] = {program.data(), simulated.data(), exitWhenConnected.data(), nullptr};

  double totalMs = 0;
  long peakKiB = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("the window program could not be started");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    totalMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    peakKiB = std::max(peakKiB, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the window did not find the simulated reader");
      break;
    }
  }
  std::filesystem::remove_all(config);
  const double meanMs =
      totalMs / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["above_floor_ms"] = meanMs - kFloorMilliseconds;
  state.counters["peak_rss_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}
BENCHMARK(WindowStartUpToDeviceFound)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
