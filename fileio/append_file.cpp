#include "fileio/append_file.h"

#include <cerrno>
#include <system_error>

#include "fileio/regular_file.h"

#ifdef _WIN32
#include <cstdio>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fileio {

namespace {

// A path that is there and is not a regular file is refused before it is opened: opening a named
// pipe or a device has effects of its own.
bool RefuseNotRegular(const std::filesystem::path& path, std::string& reason) {
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(path, error).type();
  if (error || type == std::filesystem::file_type::not_found ||
      type == std::filesystem::file_type::regular) {
    return false;
  }
  reason = NotRegularReason(type);
  return true;
}

// For a file that is not there yet: false, with the reason, when its folder cannot take it.
bool FolderTakesFile(const std::filesystem::path& path, std::string& reason) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(folder, error).type();
  if (type == std::filesystem::file_type::not_found) {
    reason = "its folder does not exist";
    return false;
  }
  if (!error && type != std::filesystem::file_type::directory) {
    reason = "what should be its folder is not one";
    return false;
  }
  return true;
}

}  // namespace

AppendFile::~AppendFile() {
  Close();
}

#ifndef _WIN32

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
  descriptor_ = descriptor;
  return true;
}

bool AppendFile::Append(std::string_view bytes, std::string& reason) {
  if (pending_) {
    pending_ = false;
    if (!OpenExisting(true, reason)) return false;
  }
  if (descriptor_ < 0) {
    reason = "it is not open";
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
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
  return descriptor_ >= 0 || pending_;
}

void AppendFile::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  pending_ = false;
}

#else

bool AppendFile::Open(const std::filesystem::path& path, std::string& reason) {
  Close();
  path_ = path;
  if (RefuseNotRegular(path, reason)) return false;
  std::error_code error;
  if (std::filesystem::exists(path, error)) return OpenExisting(false, reason);
  if (!FolderTakesFile(path, reason)) return false;
  pending_ = true;
  return true;
}

bool AppendFile::OpenExisting(bool, std::string& reason) {
  errno = 0;
  std::FILE* file = ::_wfopen(path_.c_str(), L"ab");
  if (file == nullptr) {
    reason = ErrorNumberText(errno);
    return false;
  }
  file_ = file;
  return true;
}

bool AppendFile::Append(std::string_view bytes, std::string& reason) {
  if (pending_) {
    pending_ = false;
    if (!OpenExisting(true, reason)) return false;
  }
  auto* file = static_cast<std::FILE*>(file_);
  if (file == nullptr) {
    reason = "it is not open";
    return false;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
    reason = ErrorNumberText(errno);
    return false;
  }
  return true;
}

bool AppendFile::IsOpen() const {
  return file_ != nullptr || pending_;
}

void AppendFile::Close() {
  if (file_ != nullptr) std::fclose(static_cast<std::FILE*>(file_));
  file_ = nullptr;
  pending_ = false;
}

#endif

}  // namespace fileio
