#include "readersim/reader_folder.h"

#include <algorithm>
#include <cstdio>

#include "fileio/regular_file.h"
#include "readersim/emulated_reader.h"
#include "readersim/reader_state_file.h"

namespace readersim {

namespace {

constexpr std::string_view kPathPrefix = "sim:";

std::string UnusableReason(std::filesystem::file_type type) {
  // A symlink whose target is missing has the type of what it leads to: nothing.
  if (type == std::filesystem::file_type::not_found) return "it is a symlink that leads nowhere";
  return fileio::NotRegularReason(type);
}

}  // namespace

ReaderFolderListing ListReaderFolder(const std::filesystem::path& folder) {
  ReaderFolderListing listing;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::directory_entry& entry = *entries;
    if (entry.path().extension() != kStateFileExtension) continue;
    std::error_code typeError;
    const std::filesystem::file_type type = entry.status(typeError).type();
    if (type == std::filesystem::file_type::regular) {
      listing.stateFiles.push_back(entry.path());
    } else {
      listing.unusable.push_back({entry.path(), UnusableReason(type)});
    }
  }
  if (error) {
    listing.stateFiles.clear();
    listing.unusable.clear();
    listing.problem = fileio::Failure(error.message());
    return listing;
  }
  const auto byName = [](const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.filename().string() < b.filename().string();
  };
  std::sort(listing.stateFiles.begin(), listing.stateFiles.end(), byName);
  std::sort(listing.unusable.begin(), listing.unusable.end(),
            [&byName](const UnusableStateEntry& a, const UnusableStateEntry& b) {
              return byName(a.path, b.path);
            });
  return listing;
}

std::string SimulatedReaderPathOf(const std::filesystem::path& stateFile) {
  return std::string(kPathPrefix) + stateFile.stem().string();
}

std::string ReaderStateFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "reader%02d", number);
  return name + std::string(kStateFileExtension);
}

std::optional<fileio::Failure> CreateReaderFolder(const std::filesystem::path& folder, int count) {
  using fileio::Failure;
  if (count < 1 || count > kMaxFolderReaders) {
    return Failure("the number of readers must be 1 to " + std::to_string(kMaxFolderReaders));
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Failure("the folder could not be created: " + error.message());
  const ReaderFolderListing present = ListReaderFolder(folder);
  if (present.problem) return Failure("the folder could not be read: " + present.problem->reason);
  if (!present.stateFiles.empty()) {
    return Failure("it holds reader state files already (" +
                   present.stateFiles.front().filename().string() + ")");
  }
  if (!present.unusable.empty()) {
    return Failure("it holds entries named like reader state files already (" +
                   present.unusable.front().path.filename().string() + ")");
  }

  const EmulatedReader fresh;
  std::vector<std::filesystem::path> written;
  for (int number = 1; number <= count; ++number) {
    const std::filesystem::path file = folder / ReaderStateFileName(number);
    if (const auto problem = SaveReaderStateFile(file, fresh)) {
      for (const std::filesystem::path& done : written) std::filesystem::remove(done, error);
      return Failure("\"" + file.filename().string() +
                     "\" could not be written: " + problem->reason);
    }
    written.push_back(file);
  }
  return std::nullopt;
}

}  // namespace readersim
