#include "fileio/append_file.h"

#include <cerrno>
#include <system_error>

#include "fileio/platform_files.h"
#include "fileio/regular_file.h"

namespace fileio {

// Opening a named pipe or a device has effects of its own.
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

AppendFile::~AppendFile() {
  Close();
}

}  // namespace fileio
