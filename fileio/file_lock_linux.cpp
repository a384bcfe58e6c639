#include "fileio/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "fileio/regular_file.h"
#include "fileio/safe_write.h"

namespace fileio {

namespace {

// A file replaced or created between an open and its lock sends the attempt round again without
// a wait; this many rounds in a row count as a busy file.
constexpr int kMaxRounds = 1000;

enum class Attempt { Held, Busy, Again, Failed, OutOfFiles };

// One attempt: opens the file (or, while it does not exist, its folder) and tries its lock.
Attempt TryLock(const std::filesystem::path& target, int& descriptor, std::string& reason) {
  bool folder = false;
  descriptor = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0 && errno == ENOENT) {
    folder = true;
    const std::filesystem::path parent = target.parent_path();
    descriptor = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (descriptor < 0) {
    const int error = errno;
    reason = ErrorNumberText(error);
    return IsOutOfFiles(error) ? Attempt::OutOfFiles : Attempt::Failed;
  }
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0) {
    reason = ErrorNumberText(errno);
    return Attempt::Failed;
  }
  if (!folder && !S_ISREG(opened.st_mode)) {
    std::error_code ignored;
    reason = NotRegularReason(std::filesystem::status(target, ignored).type());
    return Attempt::Failed;
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK || errno == EINTR) return Attempt::Busy;
    reason = ErrorNumberText(errno);
    return Attempt::Failed;
  }
  // The lock counts only while the path still leads to what was locked: a command that saved
  // meanwhile renamed a new file over it, or created it.
  struct stat now {};
  const bool exists = ::stat(target.c_str(), &now) == 0;
  if (folder) return exists ? Attempt::Again : Attempt::Held;
  if (!exists || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) return Attempt::Again;
  return Attempt::Held;
}

}  // namespace

void FileLock::Release() {
  // Closing the descriptor lets go of its lock.
  if (handle_ != kNoSystemHandle) ::close(static_cast<int>(handle_));
  handle_ = kNoSystemHandle;
}

LockResult FileLock::Take(const std::filesystem::path& path, const LockWait& wait,
                          std::string& reason) {
  Release();
  const std::filesystem::path target = FollowSymlinks(path);
  std::chrono::milliseconds waited{0};
  for (int round = 0; round < kMaxRounds; ++round) {
    int descriptor = -1;
    const Attempt attempt = TryLock(target, descriptor, reason);
    if (attempt == Attempt::Held) {
      handle_ = descriptor;
      return LockResult::Held;
    }
    if (descriptor >= 0) ::close(descriptor);
    if (attempt == Attempt::Failed) return LockResult::Failed;
    if (attempt == Attempt::OutOfFiles) return LockResult::OutOfFiles;
    if (attempt == Attempt::Busy) {
      if (waited >= wait.limit) return LockResult::Busy;
      WaitStep(wait);
      waited += wait.step;
    }
  }
  return LockResult::Busy;
}

}  // namespace fileio
