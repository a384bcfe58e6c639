/*
 * Tells whether paths lead to one file, for a pair or within a list. Existing files are compared
 * by identity, places not there yet by their resolved path. A path that cannot be resolved gives
 * no match rather than an exception.
 */
#include "fileio/same_file.h"

#include <map>
#include <system_error>

namespace fileio {

bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
  std::error_code error;
  // exists follows links, so a link to a missing file counts as missing and is compared by path
  // below.
  const bool firstExists = std::filesystem::exists(first, error);
  const bool secondExists = std::filesystem::exists(second, error);
  if (firstExists && secondExists) {
    // std::filesystem::equivalent compares device and inode (file index on Windows).
    const bool same = std::filesystem::equivalent(first, second, error);
    return !error && same;
  }
  if (firstExists != secondExists) return false;
  // Resolves the part that exists and tidies the rest: with a folder d, d/../new and new give one
  // path.
  const std::filesystem::path a = std::filesystem::weakly_canonical(first, error);
  if (error) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(second, error);
  return !error && a == b;
}

std::optional<std::pair<std::size_t, std::size_t>> FindSameFile(
    const std::vector<std::filesystem::path>& paths) {
  std::map<std::filesystem::path, std::size_t> byTarget;
  std::vector<std::size_t> linked;
  for (std::size_t index = 0; index < paths.size(); ++index) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(paths[index], error);
    if (error) continue;
    const auto [found, added] = byTarget.emplace(target, index);
    // For the paths a, b and a symlink to a, the third is not added and the result is (0, 2).
    if (!added) return std::pair(found->second, index);
    // On an error the count is the largest value, which would pass the first test alone.
    if (std::filesystem::hard_link_count(target, error) > 1 && !error) linked.push_back(index);
  }
  // Few files have a second name: those are compared with each other.
  for (std::size_t i = 0; i < linked.size(); ++i) {
    for (std::size_t j = i + 1; j < linked.size(); ++j) {
      if (SameFile(paths[linked[i]], paths[linked[j]])) return std::pair(linked[i], linked[j]);
    }
  }
  return std::nullopt;
}

}  // namespace fileio
