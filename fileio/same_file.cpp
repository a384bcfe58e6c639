/*
 * Tells whether two paths lead to one file: by the file's identity when both exist, by the
 * resolved path when neither does. An error while comparing gives false.
 */
#include "fileio/same_file.h"

#include <system_error>

namespace fileio {

bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
  std::error_code error;
  const bool firstExists = std::filesystem::exists(first, error);
  const bool secondExists = std::filesystem::exists(second, error);
  if (firstExists && secondExists) {
    // std::filesystem::equivalent compares device and inode (file index on Windows).
    const bool same = std::filesystem::equivalent(first, second, error);
    return !error && same;
  }
  // exists() also gives false when it fails, so a path that cannot be checked counts as missing.
  if (firstExists != secondExists) return false;
  const std::filesystem::path a = std::filesystem::weakly_canonical(first, error);
  if (error) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(second, error);
  return !error && a == b;
}

}  // namespace fileio
