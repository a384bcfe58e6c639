#include "keytext/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "keytext/excerpt.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define KEYTEXT_POSIX_OPEN 1
#endif

namespace keytext {

namespace {

std::string SystemReason(int errorNumber) {
  if (errorNumber == ENOENT) {
    return "there is no such file";
  }
  return errorNumber != 0 ? std::string(std::strerror(errorNumber)) : "access was refused";
}

// Why a file of this type is refused, in words.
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

#ifdef KEYTEXT_POSIX_OPEN

std::filesystem::file_type TypeOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return std::filesystem::file_type::directory;
  if (S_ISBLK(mode)) return std::filesystem::file_type::block;
  if (S_ISCHR(mode)) return std::filesystem::file_type::character;
  if (S_ISFIFO(mode)) return std::filesystem::file_type::fifo;
  if (S_ISSOCK(mode)) return std::filesystem::file_type::socket;
  return std::filesystem::file_type::unknown;
}

// The path's type was checked before; it is checked again on the open file, since the path may
// have been replaced in between. O_NONBLOCK keeps the open itself from waiting for a writer
// should the path have become a named pipe.
std::FILE* OpenRegularFile(const std::filesystem::path& path, std::string& reason) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reason = SystemReason(errno);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    reason = SystemReason(errno);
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
    reason = SystemReason(errno);
    ::close(descriptor);
  }
  return file;
}

#else

// Without POSIX calls the type checked just before opening is trusted.
std::FILE* OpenRegularFile(const std::filesystem::path& path, std::string& reason) {
  errno = 0;
#ifdef _WIN32
  std::FILE* file = ::_wfopen(path.c_str(), L"rb");
#else
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
#endif
  if (file == nullptr) {
    reason = SystemReason(errno);
  }
  return file;
}

#endif

}  // namespace

TextLineReader::TextLineReader(LineBreak lineBreak, std::size_t maxLineLength)
    : lineBreak_(lineBreak), maxLineLength_(maxLineLength) {}

bool TextLineReader::Open(const std::filesystem::path& path, std::string& reason) {
  file_.reset();
  // The type is checked before opening: opening a named pipe would wait for a writer.
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(path, error).type();
  if (type == std::filesystem::file_type::not_found) {
    reason = SystemReason(ENOENT);
    return false;
  }
  // When the type cannot be found out (a folder on the way may not be entered), opening says why.
  if (!error && type != std::filesystem::file_type::regular) {
    reason = NotRegularReason(type);
    return false;
  }
  file_.reset(OpenRegularFile(path, reason));
  return file_ != nullptr;
}

TextLineReader::Status TextLineReader::Stop(Status status) {
  file_.reset();
  return status;
}

TextLineReader::Status TextLineReader::Finish(const std::string& line, std::string_view lineBreak) {
  lastBreak_ = lineBreak;
  return line.size() > maxLineLength_ ? Stop(Status::TooLong) : Status::Line;
}

TextLineReader::Status TextLineReader::ReadLine(std::string& line) {
  line.clear();
  lastBreak_ = {};
  if (!file_) {
    return Status::End;
  }
  std::FILE* file = file_.get();
  for (;;) {
    const int c = std::getc(file);
    if (c == EOF) {
      if (std::ferror(file)) {
        return Stop(Status::ReadFailed);
      }
      return line.empty() ? Status::End : Finish(line, "");
    }
    if (c == '\r' && lineBreak_ == LineBreak::CarriageReturn) {
      const int next = std::getc(file);
      if (next == '\n') {
        return Finish(line, "\r\n");
      }
      if (next != EOF) {
        std::ungetc(next, file);
      }
      return Finish(line, "\r");
    }
    if (c == '\n' && lineBreak_ == LineBreak::LineFeed) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        return Finish(line, "\r\n");
      }
      return Finish(line, "\n");
    }
    line.push_back(static_cast<char>(c));
    // One byte of slack: a CR at the end may yet turn out to belong to the break.
    if (line.size() > maxLineLength_ + 1) {
      return Stop(Status::TooLong);
    }
  }
}

std::optional<std::string> ReadLeadingLines(const std::filesystem::path& path, LineBreak lineBreak,
                                            int lineCount, std::size_t maxLineLength,
                                            std::string& error) {
  TextLineReader reader(lineBreak, maxLineLength);
  std::string reason;
  if (!reader.Open(path, reason)) {
    error = "The file " + QuotedPath(path) + " cannot be opened: " + reason + ".";
    return std::nullopt;
  }
  std::string bytes;
  std::string line;
  for (int lineNumber = 1; lineNumber <= lineCount; ++lineNumber) {
    switch (reader.ReadLine(line)) {
      case TextLineReader::Status::Line:
        bytes += line;
        bytes += reader.LastBreak();
        break;
      case TextLineReader::Status::End:
        return bytes;
      case TextLineReader::Status::TooLong:
        error = "The file " + QuotedPath(path) + " is not one this program reads: its line " +
                std::to_string(lineNumber) + " runs on past " + std::to_string(maxLineLength) +
                " bytes, and no line of such a file is that long. Choose another file.";
        return std::nullopt;
      case TextLineReader::Status::ReadFailed:
        error = "Reading the file " + QuotedPath(path) + " failed at line " +
                std::to_string(lineNumber) +
                ". Check that the disk or network folder that holds it is available, then try "
                "again.";
        return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace keytext
