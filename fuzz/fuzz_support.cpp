/*
 * Stops a fuzz run at the first broken property, and hands input bytes to path-based readers
 * through one file per process.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace fuzz {

void Require(bool holds, std::string_view what) {
  if (holds) return;
  // The view need not end in a zero, so its length bounds the print.
  std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

namespace {
// The scratch file, removed when the run ends.
struct ScratchFile {
  ScratchFile()
      : path(std::filesystem::temp_directory_path() / ("msr_fuzz_" + std::to_string(getpid()))) {}
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  std::filesystem::path path;
};
}  // namespace

const std::filesystem::path& WriteScratchFile(std::string_view bytes) {
  // Built on the first call; each later call overwrites the bytes the previous one wrote.
  static const ScratchFile scratch;
  const std::filesystem::path& path = scratch.path;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in good().
  out.close();
  Require(out.good(), "the scratch file could not be written");
  return path;
}

const std::filesystem::path& WriteScratchFile(std::span<const std::uint8_t> bytes) {
  return WriteScratchFile(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace fuzz
