/*
 * Writes to a neighbour named with ".new" added and renames it over the target once it has closed
 * without error; after a failure the neighbour is removed and the reason returned.
 */
#include "cli/file_output.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace cli {

std::optional<std::string> WriteWholeFile(const std::filesystem::path& path,
                                          std::string_view bytes) {
  std::filesystem::path fresh = path;
  fresh += ".new";
  std::error_code error;
  {
    // Cleared so that a value left by an earlier call is not reported as the reason.
    errno = 0;
    std::ofstream file(fresh, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show only here.
    if (file) file.close();
    if (!file) {
      // Saved first, since the removal below can change errno.
      const int writeError = errno;
      std::filesystem::remove(fresh, error);
      return writeError != 0 ? std::generic_category().message(writeError)
                             : std::string("it could not be written");
    }
  }
  std::filesystem::rename(fresh, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);
    return error.message();
  }
  return std::nullopt;
}

}  // namespace cli
