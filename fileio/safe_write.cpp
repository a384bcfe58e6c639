#include "fileio/safe_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "fileio/interrupt_guard.h"
#include "fileio/regular_file.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define FILEIO_POSIX 1
#elif defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace fileio {

namespace {

// More links than this in a row are a loop.
constexpr int kMaxSymlinkHops = 40;
// Names already taken are tried again with another random part this often.
constexpr int kTemporaryNameAttempts = 100;

// The temporary names of a target: "." + its name + "." + 16 hex digits + ".tmp".
constexpr std::size_t kRandomDigits = 16;
constexpr const char* kTemporaryEnd = ".tmp";

// A name beside the target that nothing else uses: hidden, and not ending in the target's own
// extension, so that a folder of state files never takes it for one.
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
  std::string file = ".";
  file += target.filename().string();
  file += suffix;
  file += kTemporaryEnd;
  return target.parent_path() / file;
}

// The name of the target whose temporary file is called `name`; nullopt for a name of any other
// form.
std::optional<std::string> TargetOfTemporaryName(const std::string& name) {
  const std::string end = kTemporaryEnd;
  // "." + at least one character + "." + the digits + the end.
  if (name.size() < 3 + kRandomDigits + end.size() || name.front() != '.') return std::nullopt;
  if (name.compare(name.size() - end.size(), end.size(), end) != 0) return std::nullopt;
  const std::size_t digitsAt = name.size() - end.size() - kRandomDigits;
  if (name[digitsAt - 1] != '.') return std::nullopt;
  const bool hex = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(digitsAt),
                               name.end() - static_cast<std::ptrdiff_t>(end.size()), [](char c) {
                                 return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                               });
  if (!hex) return std::nullopt;
  return name.substr(1, digitsAt - 2);
}

#ifdef FILEIO_POSIX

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

std::optional<Failure> WriteThroughTemporary(const std::filesystem::path& target,
                                             std::string_view bytes) {
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return Failure(ErrorNumberText(errno));
  if (exists && !S_ISREG(existing.st_mode)) {
    std::error_code ignored;
    return Failure(NotRegularReason(std::filesystem::status(target, ignored).type()));
  }

  std::filesystem::path temporary;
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
  if (!problem && ::rename(temporary.c_str(), target.c_str()) != 0)
    problem = Failure(ErrorNumberText(errno));
  if (problem) {
    ::unlink(temporary.c_str());
    return problem;
  }
  SyncFolder(target.parent_path());
  return std::nullopt;
}

#else

// Without POSIX calls: the temporary file is still created exclusively and committed before the
// rename; the file's attributes are the system's defaults.
std::optional<Failure> WriteThroughTemporary(const std::filesystem::path& target,
                                             std::string_view bytes) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return Failure(NotRegularReason(status.type()));
  }
  std::filesystem::path temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && descriptor < 0; ++attempt) {
    temporary = TemporaryName(target);
    descriptor = ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    if (descriptor < 0 && errno != EEXIST) return Failure(ErrorNumberText(errno));
  }
  if (descriptor < 0) return Failure(ErrorNumberText(EEXIST));
  std::optional<Failure> problem;
  while (!problem && !bytes.empty()) {
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
    const int written = ::_write(descriptor, bytes.data(), static_cast<unsigned>(chunk));
    if (written < 0) {
      problem = Failure(ErrorNumberText(errno));
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  if (!problem && ::_commit(descriptor) != 0) problem = Failure(ErrorNumberText(errno));
  if (::_close(descriptor) != 0 && !problem) problem = Failure(ErrorNumberText(errno));
  if (!problem) {
    std::filesystem::rename(temporary, target, error);
    if (error) problem = Failure(error.message());
  }
  if (problem) {
    std::filesystem::remove(temporary, error);
    return problem;
  }
  return std::nullopt;
}

#endif

}  // namespace

std::filesystem::path FollowSymlinks(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) break;
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    if (error) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

std::optional<Failure> WriteFileSafely(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path target = FollowSymlinks(path);
  const InterruptGuard untilWhole;
  return WriteThroughTemporary(target, bytes);
}

void RemoveLeftTemporaries(const std::vector<std::filesystem::path>& targets) {
  // The names of the targets in each folder.
  std::map<std::filesystem::path, std::set<std::string>> namesByFolder;
  for (const std::filesystem::path& target : targets) {
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    namesByFolder[folder].insert(target.filename().string());
  }
  for (const auto& [folder, names] : namesByFolder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
      const std::filesystem::directory_entry& entry = *entries;
      const std::optional<std::string> target =
          TargetOfTemporaryName(entry.path().filename().string());
      if (!target || !names.contains(*target)) continue;
      std::error_code statusError;
      if (!entry.is_regular_file(statusError) || entry.is_symlink(statusError)) continue;
      std::error_code ignored;
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

}  // namespace fileio
