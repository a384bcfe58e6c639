#include "keytext/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace keytext {

namespace {

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

std::string SystemReason(int errorNumber, std::string_view fallback) {
  return errorNumber != 0 ? std::string(std::strerror(errorNumber)) : std::string(fallback);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error) {
  std::error_code status;
  if (!std::filesystem::exists(path, status)) {
    error = "The file " + Quoted(path) + " cannot be opened: there is no such file.";
    return std::nullopt;
  }
  // A folder opens as a stream on some systems and only fails when read; refuse it here.
  if (std::filesystem::is_directory(path, status)) {
    error = "The file " + Quoted(path) + " cannot be opened: it is a folder, not a file.";
    return std::nullopt;
  }
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    error = "The file " + Quoted(path) + " cannot be opened: " +
            SystemReason(errno, "access was refused") + ".";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = "The file " + Quoted(path) + " could not be read to its end.";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace keytext
