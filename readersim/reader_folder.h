#pragma once

// A folder of emulated readers: one state file per reader, so that commands meant for many
// readers at once can be tried without hardware. Each reader is plugged into one simulated bus
// under a device path made from its file's name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/failure.h"

namespace readersim {

// The name ending that makes a file in the folder a reader's state file.
inline constexpr std::string_view kStateFileExtension = ".state";
// The most readers CreateReaderFolder makes at once.
inline constexpr int kMaxFolderReaders = 99;

// An entry named like a state file that cannot be one: a folder, a named pipe, a device, a
// symlink that leads nowhere.
struct UnusableStateEntry {
  std::filesystem::path path;
  std::string reason;
};

struct ReaderFolderListing {
  // The regular files named *.state (directly or through a symlink), in byte order of their
  // names.
  std::vector<std::filesystem::path> stateFiles;
  // The entries named *.state that are not regular files, in the same order.
  std::vector<UnusableStateEntry> unusable;
  // Why the folder could not be read; stateFiles is then empty.
  std::optional<fileio::Failure> problem;
};

ReaderFolderListing ListReaderFolder(const std::filesystem::path& folder);

// "sim:" and the state file's name without its ending: "sim:reader01" for reader01.state.
std::string SimulatedReaderPathOf(const std::filesystem::path& stateFile);

// The name of reader `number` (1 to kMaxFolderReaders) as CreateReaderFolder writes it, padded so
// that name order is number order: "reader07.state".
std::string ReaderStateFileName(int number);

// Writes the states of `count` new readers (1 to kMaxFolderReaders) into `folder`, which is
// created when missing. A folder that already holds a state file is left alone, so no reader's
// memory is ever replaced. When a file cannot be written, those written before it are removed
// again. Returns why it failed.
[[nodiscard]] std::optional<fileio::Failure> CreateReaderFolder(const std::filesystem::path& folder,
                                                                int count);

}  // namespace readersim
