// Two commands on one reader: the second waits for the first, and one that finds the reader held
// all through the wait stops with status 3, names the reader and sends nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/text_lines.h"
#include "readersim/simulated_bus.h"
#include "session/settings_file_io.h"
#include "testsupport/reader_fleet_rig.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

namespace cli {
namespace {

using testing::Lines;
using testing::RunOnBus;
using testing::RunResult;
using testsupport::TempFolder;

// Runs commands inside the test process on a simulated bus whose reader lock can be made to stay
// busy, and checks what a command reports when it gives up. BusyMessage holds the wording both
// tests expect: with one reader it follows "msrctl: " on standard error, with several it becomes
// that reader's line on standard output. Call counters on the bus show that no report was
// exchanged.
std::string BusyMessage(const std::string& path) {
  return "the reader at \"" + path +
         "\" is in use by another command, which did not finish within 10 s. Nothing was sent to "
         "the reader. Run the command again once the other one has finished.";
}

TEST(MsrctlReaderHoldTest, EveryReaderCommandStopsOnAReaderHeldAllThroughTheWait) {
  TempFolder folder;
  const std::string map =
      folder.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()))
          .string();
  // A complete read-back file to restore from.
  readersim::SimulatedReaderBus source = testsupport::MakeBus(131);
  const std::string readBack = (folder.path() / "source.readback").string();
  ASSERT_EQ(RunOnBus(source.bus, {"read-back", "--out", readBack}).exitStatus, kExitSuccess);

  // Settings, restore, key, display and plain reading commands are all here, because one that only
  // reads must wait for the lock too. The last entry repeats update with --json, whose result also
  // goes to standard output.
  const std::vector<std::vector<std::string>> commands = {
      {"update", map},
      {"verify", map},
      {"restore", readBack},
      {"read-back"},
      {"keys", "--key", "1", "--lower", "x"},
      {"lcd", "clear"},
      {"export", (folder.path() / "exported.map").string()},
      {"update", map, "--json"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.front() + (command.size() > 2 ? " " + command.back() : ""));
    // A new bus for each command starts the call counters at zero and keeps one command's lock
    // from affecting the next.
    readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
    // The lock is reported busy for this many attempts, meant to outlast every try a command makes
    // during its wait.
    sim.bus->DeviceFaults(sim.place).lockBusyAttempts = 100000;
    const RunResult run = RunOnBus(sim.bus, command);
    EXPECT_EQ(run.exitStatus, kExitFileProblem);
    EXPECT_EQ(run.err, "msrctl: " + BusyMessage(readersim::kSimulatedReaderPath) + "\n");
    EXPECT_EQ(sim.bus->CountCalls("SetFeature"), 0);
    // Reading counts as well: a command has to hold the lock before its first exchange of either
    // kind.
    EXPECT_EQ(sim.bus->CountCalls("GetFeature"), 0);
    // Giving up must not leave a lock behind, which would block the next command.
    EXPECT_EQ(sim.bus->HeldLocks(), 0);
    if (command.back() == "--json") {
      // With --json a script still gets a result object: nothing written, and an error whose
      // status equals the exit status.
      EXPECT_NE(run.out.find("\"succeeded\": false, \"written\": [], \"error\": {\"status\": 3"),
                std::string::npos)
          << run.out;
    } else {
      EXPECT_EQ(run.out, "");
    }
  }
  // An export that could not read the reader writes no file.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "exported.map"));
}

TEST(MsrctlReaderHoldTest, UpdateAllNamesTheHeldReaderAndConfiguresTheOthers) {
  TempFolder folder;
  const std::string map =
      folder.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()))
          .string();
  testsupport::ReaderFleetRig rig{3};
  // Devices count from 0 and paths from 1, so device 1 is "sim:reader02", the middle one. A reader
  // after it shows that the run goes on past the failure.
  rig.bus->DeviceFaults(1).lockBusyAttempts = 100000;

  const RunResult run = RunOnBus(rig.bus, {"update", map, "--all"});
  // One held reader is enough to give the whole run its status, though the other two were updated.
  EXPECT_EQ(run.exitStatus, kExitFileProblem);
  const std::string updated = ": updated: keyboard layout table, 13 card texts and decode settings";
  // The lines follow the order of the readers, with the failure in its place between the two
  // successes.
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{"sim:reader01" + updated,
                                      "sim:reader02: " + BusyMessage("sim:reader02"),
                                      "sim:reader03" + updated}));
  // The closing summary counts the updated readers and names the one left out, so it can be run
  // again by itself.
  EXPECT_NE(run.err.find(": 2 of 3; not: sim:reader02."), std::string::npos) << run.err;
}

}  // namespace
}  // namespace cli
