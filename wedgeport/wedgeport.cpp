// The three exported functions, on the process's feed.

#include "wedgeport/wedgeport.h"

#include <mutex>

#include "wedgeport/process_feed.h"

namespace {

// Callers are asked to call from one thread at a time; should two threads
// call at once anyway, their reports do not interleave.
std::mutex feedMutex;

// No exception may cross into a C caller: a failure to allocate reads as -1.
template <typename Call>
std::int32_t OnProcessFeed(Call call) noexcept {
  try {
    const std::lock_guard lock(feedMutex);
    return call(wedgeport::ProcessFeed());
  } catch (...) {
    return -1;
  }
}

}  // namespace

extern "C" {

WEDGEPORT_API std::int32_t WEDGEPORT_CALL KbdOpen(const char* id) {
  return OnProcessFeed([id](wedgeport::KeyboardFeed& feed) { return feed.Open(id); });
}

WEDGEPORT_API std::int32_t WEDGEPORT_CALL KbdClose(void) {
  return OnProcessFeed([](wedgeport::KeyboardFeed& feed) { return feed.Close(); });
}

WEDGEPORT_API std::int32_t WEDGEPORT_CALL KbdSendData(const unsigned char* data,
                                                      std::uint32_t length) {
  return OnProcessFeed(
      [data, length](wedgeport::KeyboardFeed& feed) { return feed.SendData(data, length); });
}

}  // extern "C"
