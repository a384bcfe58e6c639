// Every msrctl command that talks to the reader, against every fault position: the n-th feature
// request refused, or the reader unplugged just before it. Each time the requests sent are the
// fault-free run's up to the fault (then, for a refusal, only the senders after the failed one),
// the failed request closes the connection, the exit status is 1 with one line saying what
// happened, no result file is left behind, the bus gets back everything it handed out, and the
// next run on the same reader works.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/exit_status.h"
#include "cli/tests/in_process_run.h"
#include "readersim/simulated_bus.h"
#include "testsupport/fault_matrix.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"

namespace cli {
namespace {

using testing::RunOnBus;
using testing::RunResult;
using testsupport::Fault;
using testsupport::FeatureRequest;
using testsupport::RequestShape;

// One command line with the requests it is expected to send; the matrix takes its size and its
// expectations from the shape.
struct CommandCase {
  const char* name;
  std::vector<std::string> arguments;  // "OUT" stands for a result file, "IN" for a read-back file
  RequestShape shape;
};

// The names become part of test names, hence underscores where the command line has hyphens or
// spaces. The two commands that read from the display pass true for their shape, the other display
// commands false.
std::vector<CommandCase> Commands() {
  return {
      {"update", {"update", "IN.map"}, testsupport::UpdateShape()},
      {"read_back", {"read-back", "--out", "OUT"}, testsupport::ReadBackShape()},
      {"restore", {"restore", "IN.readback"}, testsupport::ResendShape()},
      {"keys", {"keys", "--key", "3", "--upper", "up", "--lower", "low"}, testsupport::KeysShape()},
      {"lcd_clear", {"lcd", "clear"}, testsupport::DisplayShape(false)},
      {"lcd_cursor", {"lcd", "cursor", "1", "7"}, testsupport::DisplayShape(false)},
      {"lcd_write", {"lcd", "write", "Ready"}, testsupport::DisplayShape(false)},
      {"lcd_read_cursor", {"lcd", "read-cursor"}, testsupport::DisplayShape(true)},
      {"lcd_read_text", {"lcd", "read-text"}, testsupport::DisplayShape(true)},
      {"lcd_backlight", {"lcd", "backlight", "on"}, testsupport::DisplayShape(false)},
  };
}

// A folder with the input files the commands take; the result file goes there too.
class Files {
 public:
  // The inputs are made by msrctl itself from a filled reader. Their exit status is not looked at
  // here: a missing input makes the command that needs it fail in FaultFreeRequests, whose empty
  // result then fails the count check.
  Files() {
    readersim::SimulatedReaderBus source = testsupport::MakeBus(131);
    testsupport::FillProgrammedData(*source.reader);
    RunOnBus(source.bus, {"read-back", "--out", (folder_.path() / "IN.readback").string()});
    RunOnBus(source.bus, {"save-defaults", (folder_.path() / "IN.map").string()});
  }

  // Must give the same path that Arguments puts in place of "OUT", since the tests look here for a
  // leftover result.
  std::filesystem::path Out() const { return folder_.path() / "OUT"; }

  // "IN.map" becomes the path of IN.map in the folder, and words such as "lcd" or "--out" pass
  // unchanged. An argument that begins with IN for another reason would be turned into a path as
  // well.
  std::vector<std::string> Arguments(const CommandCase& command) const {
    std::vector<std::string> arguments = command.arguments;
    for (std::string& argument : arguments) {
      if (argument.starts_with("IN") || argument == "OUT") {
        argument = (folder_.path() / argument).string();
      }
    }
    return arguments;
  }

 private:
  testsupport::TempFolder folder_;
};

// Every run starts from the same reader contents, which is what makes the requests of two separate
// buses comparable.
readersim::SimulatedReaderBus ProgrammedBus() {
  readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
  testsupport::FillProgrammedData(*sim.reader);
  return sim;
}

// Runs the command on a bus of its own and returns the feature requests from that bus's log, or an
// empty list when the command fails. Callers compare the size with the shape, so a failure does
// not pass as a short run.
std::vector<FeatureRequest> FaultFreeRequests(const Files& files, const CommandCase& command) {
  readersim::SimulatedReaderBus sim = ProgrammedBus();
  if (RunOnBus(sim.bus, files.Arguments(command)).exitStatus != kExitSuccess) return {};
  // The result must go before the faulted run, or the later check that no result file is left
  // would find this one.
  std::filesystem::remove(files.Out());
  return testsupport::FeatureRequests(*sim.bus);
}

// Cells counts its fault positions from shape.requests. A count too low would leave the last
// requests of a command untested without a failure in the matrix, so the number is checked against
// a real run.
TEST(MsrctlFaultMatrixTest, EachCommandSendsItsCountOfRequests) {
  const Files files;
  for (const CommandCase& command : Commands()) {
    EXPECT_EQ(FaultFreeRequests(files, command).size(),
              static_cast<std::size_t>(command.shape.requests))
        << command.name;
  }
}

struct MatrixCell {
  CommandCase command;
  // Counted from 1, as in the messages: n = 1 is the first feature request.
  int n;
  Fault fault;
};

// gtest finds this by its name and namespace and uses it to print the parameter of a failed test.
void PrintTo(const MatrixCell& cell, std::ostream* out) {
  *out << cell.command.name
       << (cell.fault == Fault::Refused ? " refused at " : " unplugged before ") << cell.n;
}

// Two cells for each request, so a command of 53 requests gives 106 tests.
std::vector<MatrixCell> Cells() {
  std::vector<MatrixCell> cells;
  for (const CommandCase& command : Commands()) {
    for (int n = 1; n <= command.shape.requests; ++n) {
      cells.push_back({command, n, Fault::Refused});
      cells.push_back({command, n, Fault::Unplugged});
    }
  }
  return cells;
}

class MsrctlFaultMatrixTest : public ::testing::TestWithParam<MatrixCell> {};

TEST_P(MsrctlFaultMatrixTest, ExitsWithOneLineAndTheNextRunWorks) {
  const MatrixCell& cell = GetParam();
  const CommandCase& command = cell.command;
  const int n = cell.n;
  const Files files;
  const std::vector<FeatureRequest> faultFree = FaultFreeRequests(files, command);
  // Stops here on a mismatch, because n is a position in this list.
  ASSERT_EQ(faultFree.size(), static_cast<std::size_t>(command.shape.requests));

  // A second bus, programmed like the first, so that the requests before the fault must equal the
  // fault-free ones.
  readersim::SimulatedReaderBus sim = ProgrammedBus();
  testsupport::ArmFault(sim, faultFree, n, cell.fault, testsupport::RunStart::WithTheSearch);
  const RunResult run = RunOnBus(sim.bus, files.Arguments(command));
  // Taken off before the log is examined and the command repeated, so that a hook still in place
  // cannot act on the later run.
  sim.bus->afterCall = nullptr;

  EXPECT_EQ(testsupport::FeatureRequests(*sim.bus),
            testsupport::ExpectedRequests(faultFree, command.shape, n, cell.fault));
  const std::size_t failedAt = testsupport::LogIndexOfRequest(*sim.bus, n);
  // Guards the index below: the log must have an entry after the failed request.
  ASSERT_LT(failedAt + 1, sim.bus->Log().size());
  // The very next call is the close, so nothing else is tried on a connection that has failed.
  EXPECT_EQ(sim.bus->Log()[failedAt + 1].name, "CloseDevice");

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("msrctl: ", 0), 0u) << run.err;
  // The first line break is the last character, which means exactly one line. With empty output
  // both sides would be npos and agree; the prefix check above excludes that.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // An unplugged reader is reported as lost just where the shape says a later open check follows
  // request n. Elsewhere the user sees a refused request, the same as for a real refusal.
  const bool lostNoticed = cell.fault == Fault::Unplugged && command.shape.laterOpenCheck(n);
  EXPECT_NE(run.err.find(lostNoticed ? "could not be found again" : "refused"), std::string::npos)
      << run.err;
  // The request count picks out the commands that report progress in stored reports; a fault at n
  // = 7 must read "stored report 7 of 53".
  if (command.shape.requests == 53) {
    EXPECT_NE(run.err.find("stored report " + std::to_string(n) + " of 53"), std::string::npos)
        << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(files.Out()));
  EXPECT_TRUE(testsupport::NothingHeld(*sim.bus));

  testsupport::ClearFaults(sim);
  // Empties the log so that the comparison below covers the second run alone. The bus and reader
  // stay the same, with whatever the interrupted run stored in them.
  sim.bus->ClearLog();
  const RunResult again = RunOnBus(sim.bus, files.Arguments(command));
  EXPECT_EQ(again.exitStatus, kExitSuccess) << again.err;
  EXPECT_EQ(testsupport::FeatureRequests(*sim.bus), faultFree);
  EXPECT_TRUE(testsupport::NothingHeld(*sim.bus));
}

INSTANTIATE_TEST_SUITE_P(EveryCommandEveryRequest, MsrctlFaultMatrixTest,
                         ::testing::ValuesIn(Cells()), [](const auto& info) {
                           // gtest accepts letters, digits and underscores in these names and
                           // needs each to be unique, as in keys_Refused1.
                           return std::string(info.param.command.name) +
                                  (info.param.fault == Fault::Refused ? "_Refused" : "_Unplugged") +
                                  std::to_string(info.param.n);
                         });

// The connect step against each call of its search failing: no reader to run on (status 4,
// one line), nothing held, and the next run finds the reader.
TEST(MsrctlConnectFaultTest, EachFailingCallOfTheSearchEndsWithNoReader) {
  // Each entry breaks one thing on an otherwise working bus, so the failure can be put down to
  // that call.
  const std::vector<std::pair<const char*, std::function<void(readersim::SimulatedReaderBus&)>>>
      faults = {
          {"event", [](auto& sim) { sim.bus->Faults().createEventFails = true; }},
          {"device list", [](auto& sim) { sim.bus->Faults().deviceListFails = true; }},
          {"enumeration", [](auto& sim) { sim.bus->Faults().enumerationFailsAt = {0}; }},
          {"path", [](auto& sim) { sim.bus->DeviceFaults(sim.place).pathUnreadable = true; }},
          {"open", [](auto& sim) { sim.bus->DeviceFaults(sim.place).openFails = true; }},
          {"attributes", [](auto& sim) { sim.bus->DeviceFaults(sim.place).attributesFail = true; }},
          {"preparsed data",
           [](auto& sim) { sim.bus->DeviceFaults(sim.place).preparsedDataFails = true; }},
          {"caps", [](auto& sim) { sim.bus->DeviceFaults(sim.place).capsFail = true; }},
          {"unplugged", [](auto& sim) { sim.bus->SetPresent(sim.place, false); }},
      };
  for (const auto& [name, inject] : faults) {
    readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
    inject(sim);
    const RunResult run = RunOnBus(sim.bus, {"lcd", "clear"});
    EXPECT_EQ(run.exitStatus, kExitNoReader) << name;
    EXPECT_EQ(run.err.rfind("msrctl: ", 0), 0u) << name << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << name << run.err;
    // The search failed, so not a single report may have gone out.
    EXPECT_EQ(sim.bus->CountCalls("SetFeature"), 0) << name;
    EXPECT_TRUE(testsupport::NothingHeld(*sim.bus)) << name;

    // The entries set faults in three places, on the bus, on the device and in its presence, so
    // all three are reset whichever was used.
    sim.bus->Faults() = {};
    sim.bus->DeviceFaults(sim.place) = {};
    sim.bus->SetPresent(sim.place, true);
    EXPECT_EQ(RunOnBus(sim.bus, {"lcd", "clear"}).exitStatus, kExitSuccess) << name;
    EXPECT_TRUE(testsupport::NothingHeld(*sim.bus)) << name;
  }
}

}  // namespace
}  // namespace cli
