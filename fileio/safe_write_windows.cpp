/*
 * Replaces a file in two steps: PrepareTemporary writes the bytes to a new file beside the target
 * and flushes it, then CommitTemporary renames that file over the target. The path set by the
 * first step is what the second needs, or RemoveTemporary when the write is given up. Either step
 * tries to delete the temporary file if it fails once that file exists.
 */
#include "fileio/platform_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "fileio/regular_file.h"

namespace fileio {

// The temporary file is created exclusively and committed before the rename; the file's
// attributes are the system's defaults.
std::optional<Failure> PrepareTemporary(const std::filesystem::path& target, std::string_view bytes,
                                        std::filesystem::path& temporary) {
  std::error_code error;
  // A missing target counts as not existing and passes the check, so new files go the same way.
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return Failure(NotRegularReason(status.type()));
  }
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
    // One call gets at most 1 MiB and may take less, so 2.5 MiB needs at least three rounds.
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
    const int written = ::_write(descriptor, bytes.data(), static_cast<unsigned>(chunk));
    if (written < 0) {
      problem = Failure(ErrorNumberText(errno));
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  if (!problem && ::_commit(descriptor) != 0) problem = Failure(ErrorNumberText(errno));
  // The file is closed even after a failure, since an open one could not be removed below; the
  // first problem is the one kept.
  if (::_close(descriptor) != 0 && !problem) problem = Failure(ErrorNumberText(errno));
  if (problem) std::filesystem::remove(temporary, error);
  return problem;
}

std::optional<Failure> CommitTemporary(const std::filesystem::path& temporary,
                                       const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (!error) return std::nullopt;
  // The message is taken first because remove reuses error.
  const Failure problem(error.message());
  std::filesystem::remove(temporary, error);
  return problem;
}

void RemoveTemporary(const std::filesystem::path& temporary) {
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
}

}  // namespace fileio
