/*
 * Polls for a device lock until it is taken, cannot be had or the wait runs out, and releases it
 * on destruction.
 */
#include "session/reader_hold.h"

#include <chrono>

namespace session {

ReaderHold::ReaderHold(hidhost::HidHost& host, const std::string& path,
                       const fileio::LockWait& wait)
    : host_(host) {
  if (path.empty()) return;
  std::chrono::milliseconds waited{0};
  for (;;) {
    const hidhost::LockResult result = host_.LockDevice(path, lock_);
    if (result != hidhost::LockResult::Busy) return;
    // With a limit of 100 ms and a step of 40, tries come at 0, 40, 80 and 120 before giving up.
    if (waited >= wait.limit) {
      busy_ = true;
      return;
    }
    fileio::WaitStep(wait);
    waited += wait.step;
  }
}

ReaderHold::~ReaderHold() {
  if (lock_ != hidhost::kNoDeviceLock) host_.UnlockDevice(lock_);
}

}  // namespace session
