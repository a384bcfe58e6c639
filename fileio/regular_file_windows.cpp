/*
 * Opens a path, or a duplicate of standard input, as a binary stream for reading, and reports a
 * failure as null with a text taken from errno.
 */
#include "fileio/regular_file.h"

#include <fcntl.h>
#include <io.h>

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

std::FILE* DuplicateStandardInput(std::string& reason) {
  const int descriptor = ::_dup(0);
  if (descriptor < 0) {
    reason = ErrorNumberText(errno);
    return nullptr;
  }
  ::_setmode(descriptor, _O_BINARY);
  // The duplicate is already in binary mode here: text mode would turn CR LF into LF and end the
  // input at Ctrl+Z.
  std::FILE* file = ::_fdopen(descriptor, "rb");
  if (file == nullptr) {
    reason = ErrorNumberText(errno);
    ::_close(descriptor);
  }
  return file;
}

}  // namespace fileio
