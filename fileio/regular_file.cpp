#include "fileio/regular_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define FILEIO_POSIX 1
#endif

namespace fileio {

namespace {

#ifdef FILEIO_POSIX

std::filesystem::file_type TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return std::filesystem::file_type::regular;
  if (S_ISDIR(mode)) return std::filesystem::file_type::directory;
  if (S_ISBLK(mode)) return std::filesystem::file_type::block;
  if (S_ISCHR(mode)) return std::filesystem::file_type::character;
  if (S_ISFIFO(mode)) return std::filesystem::file_type::fifo;
  if (S_ISSOCK(mode)) return std::filesystem::file_type::socket;
  return std::filesystem::file_type::unknown;
}

// O_NONBLOCK keeps the open itself from waiting for a writer should the path have become a named
// pipe since its type was checked; the type is checked again on what was opened.
std::FILE* OpenChecked(const std::filesystem::path& path, std::string& reason) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reason = ErrorNumberText(errno);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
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
  std::FILE* file = ::fdopen(descriptor, "rb");
  if (file == nullptr) {
    reason = ErrorNumberText(errno);
    ::close(descriptor);
  }
  return file;
}

#else

// Without POSIX calls the type checked just before opening is trusted.
std::FILE* OpenChecked(const std::filesystem::path& path, std::string& reason) {
  errno = 0;
#ifdef _WIN32
  std::FILE* file = ::_wfopen(path.c_str(), L"rb");
#else
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
#endif
  if (file == nullptr) reason = ErrorNumberText(errno);
  return file;
}

#endif

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string NotRegularReason(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::directory:
      return "it is a folder, not a file";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
      return "it is a device, not a file saved on disk";
    case std::filesystem::file_type::fifo:
      return "it is a named pipe, not a file saved on disk";
    case std::filesystem::file_type::socket:
      return "it is a socket, not a file saved on disk";
    default:
      return "it is not an ordinary file saved on disk";
  }
}

std::string ErrorNumberText(int errorNumber) {
  if (errorNumber == ENOENT) return "there is no such file";
  return errorNumber != 0 ? std::string(std::strerror(errorNumber)) : "access was refused";
}

std::FILE* OpenStandardInput(std::string& reason) {
#ifdef _WIN32
  const int descriptor = ::_dup(0);
#else
  const int descriptor = ::dup(0);
#endif
  if (descriptor < 0) {
    reason = "standard input cannot be read (" + ErrorNumberText(errno) + ")";
    return nullptr;
  }
#ifdef _WIN32
  ::_setmode(descriptor, _O_BINARY);
  std::FILE* file = ::_fdopen(descriptor, "rb");
#else
  std::FILE* file = ::fdopen(descriptor, "rb");
#endif
  if (file == nullptr) {
    reason = "standard input cannot be read (" + ErrorNumberText(errno) + ")";
#ifdef _WIN32
    ::_close(descriptor);
#else
    ::close(descriptor);
#endif
  }
  return file;
}

bool IsOutOfFiles(int errorNumber) {
  return errorNumber == EMFILE || errorNumber == ENFILE;
}

std::FILE* OpenRegularFile(const std::filesystem::path& path, std::string& reason) {
  // Opening a named pipe would wait for a writer, so the type is checked first.
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(path, error).type();
  if (type == std::filesystem::file_type::not_found) {
    reason = ErrorNumberText(ENOENT);
    return nullptr;
  }
  // When the type cannot be found out (a folder on the way may not be entered), opening says why.
  if (!error && type != std::filesystem::file_type::regular) {
    reason = NotRegularReason(type);
    return nullptr;
  }
  return OpenChecked(path, reason);
}

RegularFileRead ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  RegularFileRead read;
  std::error_code error;
  if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found) {
    read.missing = true;
    read.reason = ErrorNumberText(ENOENT);
    return read;
  }
  errno = 0;
  const std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(path, read.reason));
  if (!file) {
    // OpenRegularFile's last call set errno; its words in the reason leave it as it was.
    read.outOfFiles = IsOutOfFiles(errno);
    return read;
  }
  // One byte past the bound tells a file that is too large, whatever size it claims.
  std::string bytes(maxBytes + 1, '\0');
  const std::size_t count = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get())) {
    read.reason = "reading it failed";
    return read;
  }
  if (count > maxBytes) {
    read.reason = "it is more than " + std::to_string(maxBytes) +
                  " bytes long, far more than such a file holds";
    return read;
  }
  bytes.resize(count);
  read.bytes = std::move(bytes);
  return read;
}

}  // namespace fileio
