/*
 * Opens a regular file, or a second handle on standard input, as a binary stdio stream for
 * reading. Both ways go from a raw descriptor through fdopen, and a failure gives null with a text
 * in reason. The type check runs on the open descriptor, so a path swapped in the meantime cannot
 * change its answer.
 */
#include "fileio/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "fileio/platform_files.h"

namespace fileio {

namespace {

// There is no case for a symlink: open follows links, so fstat reports what they lead to.
std::filesystem::file_type TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return std::filesystem::file_type::regular;
  if (S_ISDIR(mode)) return std::filesystem::file_type::directory;
  if (S_ISBLK(mode)) return std::filesystem::file_type::block;
  if (S_ISCHR(mode)) return std::filesystem::file_type::character;
  if (S_ISFIFO(mode)) return std::filesystem::file_type::fifo;
  if (S_ISSOCK(mode)) return std::filesystem::file_type::socket;
  return std::filesystem::file_type::unknown;
}

}  // namespace

// O_NONBLOCK keeps the open itself from waiting for a writer should the path have become a named
// pipe since its type was checked; the type is checked again on what was opened.
std::FILE* OpenCheckedRegularFile(const std::filesystem::path& path, std::string& reason) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reason = ErrorNumberText(errno);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // The text is made before close, which may set errno itself.
    reason = ErrorNumberText(errno);
    ::close(descriptor);
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = NotRegularReason(TypeOfMode(status.st_mode));
    ::close(descriptor);
    return nullptr;
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  // On success the stream owns the descriptor and fclose closes it; on failure it must still be
  // closed here.
  std::FILE* file = ::fdopen(descriptor, "rb");
  if (file == nullptr) {
    reason = ErrorNumberText(errno);
    ::close(descriptor);
  }
  return file;
}

// Closing the returned stream leaves descriptor 0 open, though both share one read position.
std::FILE* DuplicateStandardInput(std::string& reason) {
  const int descriptor = ::dup(0);
  if (descriptor < 0) {
    reason = ErrorNumberText(errno);
    return nullptr;
  }
  std::FILE* file = ::fdopen(descriptor, "rb");
  if (file == nullptr) {
    reason = ErrorNumberText(errno);
    ::close(descriptor);
  }
  return file;
}

}  // namespace fileio
