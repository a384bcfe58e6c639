#include "fileio/regular_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "fileio/platform_files.h"

namespace fileio {

namespace {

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

bool IsOutOfFiles(int errorNumber) {
  return errorNumber == EMFILE || errorNumber == ENFILE;
}

std::FILE* OpenStandardInput(std::string& reason) {
  std::FILE* file = DuplicateStandardInput(reason);
  if (file == nullptr) reason = "standard input cannot be read (" + reason + ")";
  return file;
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
  return OpenCheckedRegularFile(path, reason);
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
