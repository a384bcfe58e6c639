#include "fileio/file_lock.h"

#include <thread>
#include <utility>

namespace fileio {

void WaitStep(const LockWait& wait) {
  if (wait.pause) {
    wait.pause(wait.step);
  } else {
    std::this_thread::sleep_for(wait.step);
  }
}

FileLock::~FileLock() {
  Release();
}

FileLock::FileLock(FileLock&& other) noexcept {
  *this = std::move(other);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, kNoSystemHandle);
  }
  return *this;
}

bool FileLock::IsHeld() const {
  return handle_ != kNoSystemHandle;
}

}  // namespace fileio
