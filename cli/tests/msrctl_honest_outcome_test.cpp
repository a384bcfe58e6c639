// What msrctl says when a command is cut short: a reader lost part-way, or a reader whose result
// could not be kept. Each reader's line, its JSON entry, the count and the exit status tell the
// same as that reader alone with --device would.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/msrctl.h"
#include "cli/simulated_access.h"
#include "cli/tests/in_process_run.h"
#include "readersim/simulated_bus.h"
#include "session/settings_file_io.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

namespace cli {
namespace {

using testing::RunOnBus;
using testing::RunResult;
using testsupport::TempFolder;

// The folder of simulated readers, with one reader whose state cannot be saved: once every file
// is loaded, that reader's state file becomes a folder.
class UnsavableReaderAccess : public HidAccess {
 public:
  // `broken` is the full path of one reader's state file. It has to lie in `folder`, or the swap
  // in Open would leave the loaded readers as they are.
  UnsavableReaderAccess(const std::string& folder, std::filesystem::path broken)
      : inner_(MakeSimulatedReaderAccess(folder)), broken_(std::move(broken)) {}
  std::shared_ptr<hidhost::HidHost> Open() override {
    std::shared_ptr<hidhost::HidHost> host = inner_->Open();
    // The file has to go first, since no folder can be created where a file holds the name. Doing
    // this after inner_->Open() lets the reader take part in the command as usual, so the failure
    // shows when its state is saved, not when it is loaded.
    std::filesystem::remove(broken_);
    std::filesystem::create_directory(broken_);
    return host;
  }
  // Close and KeepReader hand on what the inner access returns, so the failure a command reports
  // comes from the real saving code and is not made up here.
  std::optional<fileio::Failure> Close() override { return inner_->Close(); }
  std::optional<fileio::Failure> KeepReader(const std::string& devicePath) override {
    return inner_->KeepReader(devicePath);
  }
  std::vector<std::filesystem::path> KeptFiles() const override { return inner_->KeptFiles(); }

 private:
  std::unique_ptr<HidAccess> inner_;
  std::filesystem::path broken_;
};

// One run of msrctl with what it must and must not print. The texts are looked for as fragments in
// no set order, so a case can leave out what changes from run to run, such as the temporary
// folder's path.
struct Case {
  const char* name;
  // Runs msrctl in `folder`, which holds sample.map.
  std::function<RunResult(const TempFolder& folder)> run;
  int status;
  std::vector<std::string> inOut;
  std::vector<std::string> inErr;
  // Text that must not be printed at all.
  std::vector<std::string> nowhere;
};

// Makes a folder of three simulated readers with sim-init, then runs `arguments` on it through
// UnsavableReaderAccess. The two runs print to separate streams, so the result holds the second
// one's text alone.
RunResult RunOnFolderWithReader02Unsavable(const TempFolder& folder,
                                           std::vector<std::string> arguments) {
  const std::string drawer = (folder.path() / "drawer").string();
  std::ostringstream ignored;
  RunMsrctl({"msrctl", "sim-init", drawer, "3"}, Console{ignored, ignored}, MakeSystemHidAccess);
  // The program name and the global option go in front of the command: "update", MAP, "--all"
  // becomes "msrctl", "--simulated-reader=DRAWER", "update", MAP, "--all". `arguments` is a copy,
  // so the caller's list stays as it was.
  arguments.insert(arguments.begin(), {"msrctl", "--simulated-reader=" + drawer});
  std::ostringstream out;
  std::ostringstream err;
  // The factory ignores the options it is given. It holds `drawer` by reference, so it must not be
  // called after this function returns.
  const int status = RunMsrctl(arguments, Console{out, err}, [&drawer](const ReaderOptions&) {
    return std::make_unique<UnsavableReaderAccess>(
        drawer, std::filesystem::path(drawer) / "reader02.state");
  });
  return {status, out.str(), err.str()};
}

std::string Map(const TempFolder& folder) {
  return (folder.path() / "sample.map").string();
}

TEST(MsrctlHonestOutcomeTest, ACommandCutShortSaysWhatWasNotDoneForEachReader) {
  // Stops before the path, which changes with the temporary folder. It has no quote or backslash,
  // so the same text is found in plain lines and inside a JSON string.
  const std::string unsaved = "the simulated reader's state could not be saved to ";
  const std::string updated = ": updated: keyboard layout table, 13 card texts and decode settings";
  const std::vector<Case> cases = {
      {"reader unplugged after its 10th frame",
       [](const TempFolder& folder) {
         readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
         sim.bus->afterCall = [&sim](const hidhost::SimCall& call) {
           // The reader vanishes once ten frames have gone out, so the command is cut short with
           // settings still unsent, and the message has to list them down to the decode settings.
           if (call.name == "SetFeature" && sim.bus->CountCalls("SetFeature") == 10) {
             sim.bus->SetPresent(sim.place, false);
           }
         };
         RunResult run = RunOnBus(sim.bus, {"update", Map(folder)});
         // The hook refers to the local `sim`. Clearing it keeps the bus from calling into a
         // destroyed object should anything still hold the bus.
         sim.bus->afterCall = nullptr;
         return run;
       },
       kExitReaderFailed,
       {},
       {"the reader could not be found again during the command; not written: ", "track 3 prefix",
        "decode settings. Attach the reader and run the command again."},
       {"found again from", "Updated the reader"}},
      {"update --all, one reader's state not saved",
       [](const TempFolder& folder) {
         // The failure of reader02 must not end the run: reader03 is still updated, and the exit
         // status tells of a file problem, not of a failing reader.
         return RunOnFolderWithReader02Unsavable(folder, {"update", Map(folder), "--all"});
       },
       kExitFileProblem,
       {"sim:reader01" + updated, "sim:reader02: " + unsaved, "sim:reader03" + updated},
       {": 2 of 3; not: sim:reader02."},
       {"sim:reader02" + updated, "3 of 3"}},
      {"update --all --json, one reader's state not saved",
       [](const TempFolder& folder) {
         return RunOnFolderWithReader02Unsavable(folder,
                                                 {"update", Map(folder), "--all", "--json"});
       },
       kExitFileProblem,
       {"{\"path\": \"sim:reader01\", \"succeeded\": true",
        "{\"path\": \"sim:reader02\", \"succeeded\": false",
        "\"error\": {\"status\": 3, \"class\": \"file\", \"message\": \"" + unsaved},
       {": 2 of 3; not: sim:reader02."},
       {"3 of 3"}},
      {"update of the one reader whose state is not saved",
       [](const TempFolder& folder) {
         // Forbidding a null error covers the reader's entry and the document at once: both have
         // to carry the failure.
         return RunOnFolderWithReader02Unsavable(
             folder, {"--device", "sim:reader02", "update", Map(folder), "--json"});
       },
       kExitFileProblem,
       {"{\"path\": \"sim:reader02\", \"succeeded\": false",
        "\"error\": {\"status\": 3, \"class\": \"file\", \"message\": \"" + unsaved},
       {unsaved},
       {"\"error\": null"}},
      {"read-back --out a folder",
       [](const TempFolder& folder) {
         // A folder already sits at the --out path, so the read-back cannot be written there as a
         // file.
         std::filesystem::create_directory(folder.path() / "out");
         return RunOnBus(testsupport::MakeBus(131).bus,
                         {"read-back", "--out", (folder.path() / "out").string(), "--json"});
       },
       kExitFileProblem,
       {"\"succeeded\": false", "\"error\": {\"status\": 3, \"class\": \"file\""},
       {"could not be written: "},
       {"\"error\": null"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case: the drawer that one case makes with sim-init is never there for
    // the next.
    TempFolder folder;
    // Has to come before c.run, which hands the path of sample.map to msrctl.
    folder.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()));
    const RunResult run = c.run(folder);
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    for (const std::string& text : c.inOut) {
      EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    for (const std::string& text : c.inErr) {
      EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
    }
    for (const std::string& text : c.nowhere) {
      EXPECT_EQ((run.out + run.err).find(text), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace cli
