#include "cli/simulated_access.h"

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "cli/command_failure.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "fileio/safe_write.h"
#include "readersim/reader_folder.h"
#include "readersim/reader_state_file.h"
#include "readersim/simulated_bus.h"

namespace cli {

namespace {

// A reader whose memory is kept in a file, held for this command alone.
struct KeptReader {
  std::string file;
  // Where the reader is on the bus.
  std::string devicePath;
  std::shared_ptr<readersim::EmulatedReader> reader;
  // The state as loaded or last saved: the file is written again only when the memory differs.
  std::string loaded;
  // Saving it failed once and was told: it is not tried again.
  bool saveFailed = false;
  // KeepReader kept it: Close leaves it alone.
  bool keptEarly = false;
  fileio::FileLock lock;
};

class SimulatedReaderAccess : public HidAccess {
 public:
  SimulatedReaderAccess(std::string statePath, fileio::LockWait lockWait)
      : statePath_(std::move(statePath)), lockWait_(std::move(lockWait)) {}

  std::shared_ptr<hidhost::HidHost> Open() override {
    std::error_code ignored;
    if (!statePath_.empty() && std::filesystem::is_directory(statePath_, ignored)) {
      return OpenFolder();
    }
    readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
    // Nothing reads the bus's call log here.
    sim.bus->SetLogLimit(0);
    if (!statePath_.empty()) {
      std::vector<KeptReader> one;
      one.push_back(Hold(statePath_, sim.reader, readersim::kSimulatedReaderPath));
      fileio::RemoveLeftTemporaries({fileio::FollowSymlinks(statePath_)});
      Load(one.front());
      Keep(std::move(one));
    }
    bus_ = sim.bus;
    return sim.bus;
  }

  std::shared_ptr<hidhost::SimHidBus> SimulatedBus() const override { return bus_; }

  std::optional<fileio::Failure> Close() override {
    std::string problems;
    for (KeptReader& kept : kept_) {
      if (kept.keptEarly) continue;
      if (const auto problem = Save(kept)) {
        problems += (problems.empty() ? "" : "; ") + problem->reason;
      }
    }
    // The locks go with the readers, once every file is saved.
    kept_.clear();
    keptAt_.clear();
    if (problems.empty()) return std::nullopt;
    return fileio::Failure(problems);
  }

  std::optional<fileio::Failure> KeepReader(const std::string& devicePath) override {
    const auto found = keptAt_.find(devicePath);
    if (found == keptAt_.end()) return std::nullopt;
    KeptReader& kept = kept_[found->second];
    kept.keptEarly = true;
    return Save(kept);
  }

  // A simulated reader is waited for as its state file is.
  fileio::LockWait ReaderWait() const override { return lockWait_; }

  std::vector<std::filesystem::path> KeptFiles() const override {
    std::vector<std::filesystem::path> files;
    for (const KeptReader& kept : kept_) files.emplace_back(kept.file);
    return files;
  }

 private:
  std::shared_ptr<hidhost::HidHost> OpenFolder() {
    const readersim::ReaderFolderListing listing = readersim::ListReaderFolder(statePath_);
    if (listing.problem) {
      throw CommandFailure(kExitFileProblem, "the folder of simulated readers \"" + statePath_ +
                                                 "\" cannot be read: " + listing.problem->reason +
                                                 ".");
    }
    if (!listing.unusable.empty()) {
      throw CommandFailure(kExitFileProblem, DescribeUnusableStateEntries(listing.unusable));
    }
    if (listing.stateFiles.empty()) {
      throw CommandFailure(kExitNoReader, "the folder \"" + statePath_ +
                                              "\" holds no simulated reader (no file "
                                              "named *" +
                                              std::string(readersim::kStateFileExtension) +
                                              "). Create readers there with \"msrctl sim-init " +
                                              statePath_ + " N\".");
    }
    auto bus = std::make_shared<hidhost::SimHidBus>();
    bus->SetLogLimit(0);
    // Every file is locked and loaded (in name order, as every command takes them) before any
    // reader is kept, so that one faulty file leaves every other reader's file as it was.
    std::vector<KeptReader> loaded;
    loaded.reserve(listing.stateFiles.size());
    std::vector<std::filesystem::path> targets;
    targets.reserve(listing.stateFiles.size());
    for (const std::filesystem::path& file : listing.stateFiles) {
      loaded.push_back(Hold(file.string(), std::make_shared<readersim::EmulatedReader>(),
                            readersim::SimulatedReaderPathOf(file)));
      targets.push_back(fileio::FollowSymlinks(file));
    }
    // One listing of the folder for all of them, not one per reader.
    fileio::RemoveLeftTemporaries(targets);
    for (std::size_t place = 0; place < loaded.size(); ++place) {
      KeptReader& kept = loaded[place];
      Load(kept);
      readersim::PlugSimulatedReader(
          *bus, kept.reader, kept.devicePath,
          readersim::SimulatedReaderLocation(kept.devicePath, place + 1));
    }
    Keep(std::move(loaded));
    bus_ = bus;
    return bus;
  }

  void Keep(std::vector<KeptReader> readers) {
    kept_ = std::move(readers);
    keptAt_.clear();
    for (std::size_t place = 0; place < kept_.size(); ++place) {
      keptAt_.emplace(kept_[place].devicePath, place);
    }
  }

  // Writes the reader's state back when its memory changed; returns the problem, told once.
  static std::optional<fileio::Failure> Save(KeptReader& kept) {
    if (kept.saveFailed) return std::nullopt;
    std::string state = readersim::FormatReaderState(*kept.reader);
    if (state == kept.loaded) return std::nullopt;
    // The text just compared is the one written: the state is formatted once per save.
    if (const auto problem = readersim::SaveFormattedReaderState(kept.file, state)) {
      kept.saveFailed = true;
      return fileio::Failure(DescribeStateSaveProblem(kept.file, problem->reason));
    }
    kept.loaded = std::move(state);
    return std::nullopt;
  }

  // The reader of `file`, its file locked for this command; its state is not loaded yet.
  KeptReader Hold(const std::string& file, std::shared_ptr<readersim::EmulatedReader> reader,
                  const std::string& devicePath) {
    KeptReader kept{file, devicePath, std::move(reader), {}, false, false, {}};
    std::string reason;
    switch (kept.lock.Take(file, lockWait_, reason)) {
      case fileio::LockResult::Held:
        break;
      case fileio::LockResult::Busy:
        throw CommandFailure(kExitFileProblem, DescribeStateFileBusy(file, lockWait_.limit));
      case fileio::LockResult::Failed:
        throw CommandFailure(kExitFileProblem, DescribeStateFileProblem(
                                                   file, readersim::ReaderStateProblem{0, reason}));
    }
    return kept;
  }

  // Loads the state of a reader that Hold gave, once what a command killed while saving its file
  // left beside it is removed (no one else writes it now).
  static void Load(KeptReader& kept) {
    if (const auto problem = readersim::LoadReaderStateFile(kept.file, *kept.reader)) {
      throw CommandFailure(kExitFileProblem, DescribeStateFileProblem(kept.file, *problem));
    }
    kept.loaded = readersim::FormatReaderState(*kept.reader);
  }

  std::string statePath_;
  fileio::LockWait lockWait_;
  std::shared_ptr<hidhost::SimHidBus> bus_;
  // The readers whose state was loaded, with their files; only these are saved, so a file that
  // is not a state stays as it is.
  std::vector<KeptReader> kept_;
  // Where each reader's device path is in kept_.
  std::map<std::string, std::size_t> keptAt_;
};

}  // namespace

std::unique_ptr<HidAccess> MakeSimulatedReaderAccess(const std::string& statePath,
                                                     fileio::LockWait lockWait) {
  return std::make_unique<SimulatedReaderAccess>(statePath, std::move(lockWait));
}

}  // namespace cli
