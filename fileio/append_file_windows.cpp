#include "fileio/append_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "fileio/platform_files.h"
#include "fileio/regular_file.h"

namespace fileio {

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
  file_ = reinterpret_cast<SystemHandle>(file);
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
  errno = 0;
  auto* file = reinterpret_cast<std::FILE*>(file_);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
    reason = ErrorNumberText(errno);
    return false;
  }
  return true;
}

bool AppendFile::IsOpen() const {
  return file_ != kNoSystemHandle || pending_;
}

void AppendFile::Close() {
  if (file_ != kNoSystemHandle) std::fclose(reinterpret_cast<std::FILE*>(file_));
  file_ = kNoSystemHandle;
  pending_ = false;
}

}  // namespace fileio
