// Loading and saving a settings file, and reading the 128-line key code file delivered with the
// program.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "keytext/key_code_file.h"
#include "session/settings_file_io.h"

namespace {

// Only builds the path; the benchmarks create the file themselves and remove it once their loop is
// over.
std::filesystem::path ScratchFile(const char* name) {
  return std::filesystem::temp_directory_path() / name;
}

void LoadSettingsFile(benchmark::State& state) {
  const std::filesystem::path path = ScratchFile("msr_bench_load.map");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the first load opens it.
  std::ofstream(path, std::ios::binary) << session::FormatSettingsFile(session::StartupSettings());
  for (auto _ : state) {
    // Fresh settings in each pass keep one load from starting on the result of the one before;
    // building them counts in the measured time.
    session::ReaderSettings settings = session::StartupSettings();
    const session::SettingsFileLoad load = session::LoadSettingsFile(path, settings);
    if (load.readError || load.stop) state.SkipWithError("the settings file did not load");
    benchmark::DoNotOptimize(settings);
  }
  std::filesystem::remove(path);
}
BENCHMARK(LoadSettingsFile)->Unit(benchmark::kMicrosecond);

// The text a save writes, written to disk as a save does.
void SaveSettingsFile(benchmark::State& state) {
  const std::filesystem::path path = ScratchFile("msr_bench_save.map");
  const session::ReaderSettings settings = session::StartupSettings();
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << session::FormatSettingsFile(settings);
    // Closing flushes the buffer, so a write that fails only then still shows in the stream state
    // tested next; the destructor would hide it.
    out.close();
    if (!out) state.SkipWithError("the settings file could not be written");
  }
  std::filesystem::remove(path);
}
BENCHMARK(SaveSettingsFile)->Unit(benchmark::kMicrosecond);

void ReadKeyCodeFile(benchmark::State& state) {
  for (auto _ : state) {
    // Zeroed in each pass, so the table holds nothing from an earlier read.
    keytext::LanguageTable table{};
    const keytext::KeyCodeFileResult result =
        keytext::ReadKeyCodeFile(KEYTEXT_GERMANY_KEY, table, nullptr);
    if (result.outcome != keytext::KeyCodeFileOutcome::Read) {
      state.SkipWithError("the key code file did not read");
    }
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(ReadKeyCodeFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
