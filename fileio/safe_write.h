#pragma once

// Writing a file that a user keeps, in full or not at all: every file the programs write goes
// through here.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "fileio/failure.h"

namespace fileio {

// Writes `bytes` as the new content of `path`. A symlink is followed to the file it names, which
// is the one written. The bytes go into a new temporary file in that file's folder, created
// exclusively under a name no other program uses (a file or link planted beside the target is
// never opened), with the mode of the file it replaces (new files get the usual mode the user's
// umask gives); it is flushed to disk and then renamed over the target. A failure leaves the
// target as it was and removes the temporary file. Ctrl+C or a request to end the program waits
// until the target is replaced (InterruptGuard), so neither a cut target nor the temporary file is
// left. Returns why it failed.
[[nodiscard]] std::optional<Failure> WriteFileSafely(const std::filesystem::path& path,
                                                     std::string_view bytes);

// Removes the temporary files that writes of `targets` (paths with their symlinks followed) killed
// part-way left beside them, and nothing else: only regular files named as this write names them.
// Each folder is listed once, however many of the targets it holds. Call it only while no other
// write of a target can run (holding its FileLock).
void RemoveLeftTemporaries(const std::vector<std::filesystem::path>& targets);

// The file a path names once its symlinks are followed (the path itself when it is none); a
// symlink to a missing file names that missing file. Relative links are taken from the link's
// folder.
std::filesystem::path FollowSymlinks(const std::filesystem::path& path);

}  // namespace fileio
