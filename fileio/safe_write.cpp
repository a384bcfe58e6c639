#include "fileio/safe_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "fileio/interrupt_guard.h"
#include "fileio/platform_files.h"

namespace fileio {

namespace {

// More links than this in a row are a loop.
constexpr int kMaxSymlinkHops = 40;

// The temporary names of a target: "." + its name + "." + 16 hex digits + ".tmp".
constexpr std::size_t kRandomDigits = 16;
constexpr const char* kTemporaryEnd = ".tmp";

// The name of the target whose temporary file is called `name`; nullopt for a name of any other
// form.
std::optional<std::string> TargetOfTemporaryName(const std::string& name) {
  const std::string end = kTemporaryEnd;
  // "." + at least one character + "." + the digits + the end.
  if (name.size() < 3 + kRandomDigits + end.size() || name.front() != '.') return std::nullopt;
  if (name.compare(name.size() - end.size(), end.size(), end) != 0) return std::nullopt;
  const std::size_t digitsAt = name.size() - end.size() - kRandomDigits;
  if (name[digitsAt - 1] != '.') return std::nullopt;
  const bool hex = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(digitsAt),
                               name.end() - static_cast<std::ptrdiff_t>(end.size()), [](char c) {
                                 return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                               });
  if (!hex) return std::nullopt;
  return name.substr(1, digitsAt - 2);
}

}  // namespace

// Hidden, and not ending in the target's own extension, so that a folder of state files never
// takes it for one.
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
  std::string file = ".";
  file += target.filename().string();
  file += suffix;
  file += kTemporaryEnd;
  return target.parent_path() / file;
}

std::filesystem::path FollowSymlinks(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) break;
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    if (error) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

std::optional<Failure> WriteFileSafely(const std::filesystem::path& path, std::string_view bytes) {
  std::size_t failed = 0;
  return WriteFilesSafely({{path, bytes}}, failed);
}

std::optional<Failure> WriteFilesSafely(const std::vector<FileToWrite>& files,
                                        std::size_t& failed) {
  const InterruptGuard untilWhole;
  std::vector<std::filesystem::path> targets;
  std::vector<std::filesystem::path> temporaries;
  for (const FileToWrite& file : files) {
    targets.push_back(FollowSymlinks(file.path));
    std::filesystem::path temporary;
    if (auto problem = PrepareTemporary(targets.back(), file.bytes, temporary)) {
      for (const std::filesystem::path& ready : temporaries) RemoveTemporary(ready);
      failed = temporaries.size();
      return problem;
    }
    temporaries.push_back(temporary);
  }
  // Every file is on disk beside its target: only the renames are left, which fail only when
  // the folder changed meanwhile.
  for (std::size_t i = 0; i < temporaries.size(); ++i) {
    if (auto problem = CommitTemporary(temporaries[i], targets[i])) {
      for (std::size_t left = i + 1; left < temporaries.size(); ++left) {
        RemoveTemporary(temporaries[left]);
      }
      failed = i;
      return problem;
    }
  }
  return std::nullopt;
}

void RemoveLeftTemporaries(const std::vector<std::filesystem::path>& targets) {
  // The names of the targets in each folder.
  std::map<std::filesystem::path, std::set<std::string>> namesByFolder;
  for (const std::filesystem::path& target : targets) {
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    namesByFolder[folder].insert(target.filename().string());
  }
  for (const auto& [folder, names] : namesByFolder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
      const std::filesystem::directory_entry& entry = *entries;
      const std::optional<std::string> target =
          TargetOfTemporaryName(entry.path().filename().string());
      if (!target || !names.contains(*target)) continue;
      std::error_code statusError;
      if (!entry.is_regular_file(statusError) || entry.is_symlink(statusError)) continue;
      std::error_code ignored;
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

}  // namespace fileio
