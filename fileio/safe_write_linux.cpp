#include "fileio/platform_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "fileio/regular_file.h"

namespace fileio {

namespace {

std::optional<Failure> WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Failure(ErrorNumberText(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

// Writes and syncs the temporary file; `existing` is the status of the file it replaces.
std::optional<Failure> FillTemporary(int descriptor, const struct stat* existing,
                                     std::string_view bytes) {
  if (existing != nullptr) {
    // The new file takes the old one's owner (when this user may give it) and mode; fchmod is
    // not cut by the umask.
    if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
      if (::fchown(descriptor, existing->st_uid, existing->st_gid) != 0) {
        // Keeping the group is still worth trying when the owner cannot be kept.
        [[maybe_unused]] const int ignored =
            ::fchown(descriptor, static_cast<uid_t>(-1), existing->st_gid);
      }
    }
    if (::fchmod(descriptor, existing->st_mode & 07777) != 0)
      return Failure(ErrorNumberText(errno));
  }
  if (auto problem = WriteAll(descriptor, bytes)) return problem;
  if (::fsync(descriptor) != 0) return Failure(ErrorNumberText(errno));
  return std::nullopt;
}

// Syncs the folder so that the rename itself survives a crash; a folder that cannot be opened
// for that is no reason to fail the write.
void SyncFolder(const std::filesystem::path& folder) {
  const int descriptor =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

std::optional<Failure> PrepareTemporary(const std::filesystem::path& target, std::string_view bytes,
                                        std::filesystem::path& temporary) {
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return Failure(ErrorNumberText(errno));
  if (exists && !S_ISREG(existing.st_mode)) {
    std::error_code ignored;
    return Failure(NotRegularReason(std::filesystem::status(target, ignored).type()));
  }

  int descriptor = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && descriptor < 0; ++attempt) {
    temporary = TemporaryName(target);
    // O_EXCL with O_NOFOLLOW: a file or link already at the name is never opened.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        exists ? 0600 : 0666);
    if (descriptor < 0 && errno != EEXIST) return Failure(ErrorNumberText(errno));
  }
  if (descriptor < 0) return Failure(ErrorNumberText(EEXIST));

  std::optional<Failure> problem = FillTemporary(descriptor, exists ? &existing : nullptr, bytes);
  if (::close(descriptor) != 0 && !problem) problem = Failure(ErrorNumberText(errno));
  if (problem) ::unlink(temporary.c_str());
  return problem;
}

std::optional<Failure> CommitTemporary(const std::filesystem::path& temporary,
                                       const std::filesystem::path& target) {
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const Failure problem(ErrorNumberText(errno));
    ::unlink(temporary.c_str());
    return problem;
  }
  SyncFolder(target.parent_path());
  return std::nullopt;
}

void RemoveTemporary(const std::filesystem::path& temporary) {
  ::unlink(temporary.c_str());
}

}  // namespace fileio
