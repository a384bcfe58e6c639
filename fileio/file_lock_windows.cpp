#include "fileio/file_lock.h"

#include <windows.h>

#include <system_error>

#include "fileio/safe_write.h"

namespace fileio {

// Windows: a lock file beside the target, open without sharing while held and removed when it
// is closed. The target itself stays free, so that a save can rename a new file over it.

void FileLock::Release() {
  if (handle_ != kNoSystemHandle) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoSystemHandle;
}

LockResult FileLock::Take(const std::filesystem::path& path, const LockWait& wait,
                          std::string& reason) {
  Release();
  std::filesystem::path lockFile = FollowSymlinks(path);
  lockFile += ".lock";
  std::chrono::milliseconds waited{0};
  for (;;) {
    const HANDLE handle =
        ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<SystemHandle>(handle);
      return LockResult::Held;
    }
    const DWORD error = ::GetLastError();
    // A lock file being removed by the command that held it refuses access for a moment.
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
      reason = std::system_category().message(static_cast<int>(error));
      return LockResult::Failed;
    }
    if (waited >= wait.limit) return LockResult::Busy;
    WaitStep(wait);
    waited += wait.step;
  }
}

}  // namespace fileio
