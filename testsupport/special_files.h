#pragma once

// Files that are not what they claim, for the tests of the file readers: a huge sparse file and a
// named pipe.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define TESTSUPPORT_HAVE_FIFO 1
#endif

namespace testsupport {

inline constexpr std::uintmax_t kFourGigabytes = std::uintmax_t{4} << 30;

// Extends the file to size bytes with a hole that takes no disk space; false when the
// filesystem refuses.
inline bool ExtendSparse(const std::filesystem::path& file, std::uintmax_t size) {
  std::error_code error;
  std::filesystem::resize_file(file, size, error);
  return !error;
}

#ifdef TESTSUPPORT_HAVE_FIFO

inline bool MakeFifo(const std::filesystem::path& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}

// Runs read, which is to be handed the named pipe at fifo, nobody writing to it; true when read
// returned by itself. A read still waiting on the pipe after a long while is released by opening
// the pipe's writing end, so that a reader that blocks fails the test instead of hanging it.
template <typename Read>
bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, Read read) {
  std::future<void> reading = std::async(std::launch::async, read);
  if (reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
    reading.get();
    return true;
  }
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) {
    ::close(writer);
  }
  reading.get();
  return false;
}

#endif

}  // namespace testsupport
