#include "readersim/reader_folder.h"

#include <algorithm>
#include <cstdio>

#include "readersim/emulated_reader.h"
#include "readersim/reader_state_file.h"

namespace readersim {

namespace {

constexpr std::string_view kPathPrefix = "sim:";

}  // namespace

ReaderFolderListing ListReaderFolder(const std::filesystem::path& folder) {
  ReaderFolderListing listing;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::directory_entry& entry = *entries;
    std::error_code typeError;
    if (entry.path().extension() == kStateFileExtension && entry.is_regular_file(typeError)) {
      listing.stateFiles.push_back(entry.path());
    }
  }
  if (error) {
    listing.stateFiles.clear();
    listing.problem = error.message();
    return listing;
  }
  std::sort(listing.stateFiles.begin(), listing.stateFiles.end(),
            [](const std::filesystem::path& a, const std::filesystem::path& b) {
              return a.filename().string() < b.filename().string();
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

std::optional<std::string> CreateReaderFolder(const std::filesystem::path& folder, int count) {
  if (count < 1 || count > kMaxFolderReaders) {
    return "the number of readers must be 1 to " + std::to_string(kMaxFolderReaders);
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "the folder could not be created: " + error.message();
  const ReaderFolderListing present = ListReaderFolder(folder);
  if (present.problem) return "the folder could not be read: " + *present.problem;
  if (!present.stateFiles.empty()) {
    return "it holds reader state files already (" +
           present.stateFiles.front().filename().string() + ")";
  }

  const EmulatedReader fresh;
  std::vector<std::filesystem::path> written;
  for (int number = 1; number <= count; ++number) {
    const std::filesystem::path file = folder / ReaderStateFileName(number);
    if (const auto problem = SaveReaderStateFile(file, fresh)) {
      for (const std::filesystem::path& done : written) std::filesystem::remove(done, error);
      return "\"" + file.filename().string() + "\" could not be written: " + *problem;
    }
    written.push_back(file);
  }
  return std::nullopt;
}

}  // namespace readersim
