#include "fileio/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "fileio/platform_files.h"
#include "fileio/regular_file.h"

namespace fileio {

bool AppendFile::Open(const std::filesystem::path& path, std::string& reason) {
  Close();
  path_ = path;
  if (RefuseNotRegular(path, reason)) return false;
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    return OpenExisting(false, reason);
  }
  // A file that is not there yet is created by the first line; its folder must take it.
  if (!FolderTakesFile(path, reason)) return false;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    reason = ErrorNumberText(errno);
    return false;
  }
  pending_ = true;
  return true;
}

bool AppendFile::OpenExisting(bool create, std::string& reason) {
  // O_NONBLOCK: should a named pipe have taken the path's place meanwhile, the open fails at once
  // instead of waiting for a reader; the type is checked again on what was opened.
  const int descriptor = ::open(
      path_.c_str(),
      O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (descriptor < 0) {
    reason = errno == ENXIO ? NotRegularReason(std::filesystem::file_type::fifo)
                            : ErrorNumberText(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    reason = NotRegularReason(std::filesystem::file_type::unknown);
    ::close(descriptor);
    return false;
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  file_ = descriptor;
  return true;
}

bool AppendFile::Append(std::string_view bytes, std::string& reason) {
  if (pending_) {
    pending_ = false;
    if (!OpenExisting(true, reason)) return false;
  }
  if (file_ == kNoSystemHandle) {
    reason = "it is not open";
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(file_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      reason = written < 0 ? ErrorNumberText(errno) : "the system took none of the bytes";
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool AppendFile::IsOpen() const {
  return file_ != kNoSystemHandle || pending_;
}

void AppendFile::Close() {
  if (file_ != kNoSystemHandle) ::close(static_cast<int>(file_));
  file_ = kNoSystemHandle;
  pending_ = false;
}

}  // namespace fileio
