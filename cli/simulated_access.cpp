#include "cli/simulated_access.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "cli/command_failure.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "readersim/reader_folder.h"
#include "readersim/reader_state_file.h"
#include "readersim/simulated_bus.h"

namespace cli {

namespace {

class SimulatedReaderAccess : public HidAccess {
 public:
  explicit SimulatedReaderAccess(std::string statePath) : statePath_(std::move(statePath)) {}

  std::shared_ptr<hidhost::HidHost> Open() override {
    std::error_code ignored;
    if (!statePath_.empty() && std::filesystem::is_directory(statePath_, ignored)) {
      return OpenFolder();
    }
    readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
    // Nothing reads the bus's call log here.
    sim.bus->SetLogLimit(0);
    if (!statePath_.empty()) {
      Load(statePath_, *sim.reader);
      kept_.push_back({statePath_, sim.reader});
    }
    return sim.bus;
  }

  std::optional<std::string> Close() override {
    std::string problems;
    for (const auto& [file, reader] : kept_) {
      if (const auto problem = readersim::SaveReaderStateFile(file, *reader)) {
        problems += (problems.empty() ? "" : "; ") + DescribeStateSaveProblem(file, *problem);
      }
    }
    kept_.clear();
    if (problems.empty()) return std::nullopt;
    return problems;
  }

 private:
  std::shared_ptr<hidhost::HidHost> OpenFolder() {
    const readersim::ReaderFolderListing listing = readersim::ListReaderFolder(statePath_);
    if (listing.problem) {
      throw CommandFailure(kExitFileProblem, "the folder of simulated readers \"" + statePath_ +
                                                 "\" cannot be read: " + *listing.problem + ".");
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
    // Every file is loaded before any reader is kept, so that one faulty file leaves every other
    // reader's file as it was.
    std::vector<std::pair<std::string, std::shared_ptr<readersim::EmulatedReader>>> loaded;
    for (const std::filesystem::path& file : listing.stateFiles) {
      auto reader = std::make_shared<readersim::EmulatedReader>();
      Load(file.string(), *reader);
      readersim::PlugSimulatedReader(*bus, reader, readersim::SimulatedReaderPathOf(file));
      loaded.emplace_back(file.string(), std::move(reader));
    }
    kept_ = std::move(loaded);
    return bus;
  }

  static void Load(const std::string& file, readersim::EmulatedReader& reader) {
    if (const auto problem = readersim::LoadReaderStateFile(file, reader)) {
      throw CommandFailure(kExitFileProblem, DescribeStateFileProblem(file, *problem));
    }
  }

  std::string statePath_;
  // The readers whose state was loaded, with their files; only these are saved, so a file that
  // is not a state stays as it is.
  std::vector<std::pair<std::string, std::shared_ptr<readersim::EmulatedReader>>> kept_;
};

}  // namespace

std::unique_ptr<HidAccess> MakeSimulatedReaderAccess(const std::string& statePath) {
  return std::make_unique<SimulatedReaderAccess>(statePath);
}

}  // namespace cli
