#pragma once

// A file that one command changes, held by that command alone: a second command on the same file
// waits until the first lets go, up to a bound, so that two commands never interleave on it.
// The lock is advisory: it keeps out the programs of this suite, which all take it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "fileio/system_handle.h"

namespace fileio {

// How long a command waits for the file, and how it waits.
struct LockWait {
  // The longest wait, summed over the steps.
  std::chrono::milliseconds limit{std::chrono::seconds(10)};
  // The wait between two attempts.
  std::chrono::milliseconds step{50};
  // Waits one step; none: the thread sleeps. Tests pass one that returns at once.
  std::function<void(std::chrono::milliseconds)> pause;
};

// Waits one step of `wait`.
void WaitStep(const LockWait& wait);

enum class LockResult {
  Held,    // the lock is this command's
  Busy,    // another command held the file all through the wait
  Failed,  // the lock could not be taken: reason says why
  // This process may open no more files (its open-file limit), so the file cannot be opened to
  // be locked; reason gives the system's words.
  OutOfFiles,
};

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock on the file `path` names (through its symlinks). A file that does not exist
  // yet is locked through its folder until it does. On Failed, `reason` holds words such as
  // "it is a named pipe, not a file saved on disk".
  LockResult Take(const std::filesystem::path& path, const LockWait& wait, std::string& reason);

  bool IsHeld() const;
  void Release();

 private:
  // The locked file's descriptor on Linux, the lock file's handle on Windows.
  SystemHandle handle_ = kNoSystemHandle;
};

}  // namespace fileio
