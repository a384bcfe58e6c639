#include "fileio/regular_file.h"

#include <cerrno>
#include <cstdio>

#include "fileio/platform_files.h"

namespace fileio {

// The type checked just before opening is trusted.
std::FILE* OpenCheckedRegularFile(const std::filesystem::path& path, std::string& reason) {
  errno = 0;
  std::FILE* file = ::_wfopen(path.c_str(), L"rb");
  if (file == nullptr) reason = ErrorNumberText(errno);
  return file;
}

}  // namespace fileio
