// Every reader command of the session against every fault position: the n-th feature request
// refused, or the reader unplugged just before it, for each n of the command. Each time the
// requests sent are the fault-free run's up to the fault (then, for a refusal, only the senders
// after the failed one), the failed request closes the connection, the outcome says what
// happened, the next command reopens the reader and works, and nothing the bus hands out is kept.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "session/reader_session.h"
#include "testsupport/fault_matrix.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/session_rig.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

using protocol::DisplayCommand;
using testsupport::SessionRig;

using testsupport::Fault;
using testsupport::FeatureRequest;
using testsupport::RequestShape;

// What the matrix asks of any outcome.
struct Observed {
  bool allAccepted = false;
  bool readerLost = false;
};

template <typename Outcome>
Observed Observe(const Outcome& outcome) {
  return {outcome.AllAccepted(), outcome.readerLost};
}

struct CommandCase {
  const char* name;
  RequestShape shape;
  // Runs the command once on a connected session.
  std::function<Observed(SessionRig&)> run;
  // False for a command without an open check of its own: another command reopens first.
  bool reopensItself = true;
};

void ExpectNothingHeldBeyondTheConnection(SessionRig& rig) {
  const int open = rig.session.Link().IsOpen() ? 1 : 0;
  EXPECT_EQ(rig.sim.bus->OpenHandles(), open);
  EXPECT_EQ(rig.sim.bus->HeldPreparsedData(), open);
  EXPECT_EQ(rig.sim.bus->OpenEvents(), 1);
  EXPECT_EQ(rig.sim.bus->OpenLists(), 0);
}

// The stores of a complete read-back of a programmed reader, for the re-send.
protocol::ReadBackStores ProgrammedStores() {
  SessionRig source;
  testsupport::FillProgrammedData(source.Reader());
  source.Connect();
  return *source.session.ReadBack().CompleteStores();
}

CommandCase DisplayCase(const char* name, DisplayCommand command) {
  const bool read = command.action == protocol::DisplayAction::ReadCursor ||
                    command.action == protocol::DisplayAction::ReadText;
  return {name, testsupport::DisplayShape(read),
          [command](SessionRig& rig) { return Observe(rig.session.Display(command)); }};
}

std::vector<CommandCase> Commands() {
  return {
      {"Update", testsupport::UpdateShape(),
       [](SessionRig& rig) {
         return Observe(rig.session.Update(testsupport::SampleUpdateSettings()));
       }},
      {"ReadBack", testsupport::ReadBackShape(),
       [](SessionRig& rig) { return Observe(rig.session.ReadBack()); }},
      {"Resend", testsupport::ResendShape(),
       [](SessionRig& rig) {
         static const protocol::ReadBackStores stores = ProgrammedStores();
         const ResendOutcome outcome = rig.session.Resend(stores);
         return Observed{outcome.AllAccepted(), false};
       },
       false},
      {"Keys", testsupport::KeysShape(),
       [](SessionRig& rig) { return Observe(rig.session.ProgramKeys(3, "up", "low")); }},
      DisplayCase("DisplayClear", DisplayCommand::Clear()),
      DisplayCase("DisplaySetCursor", DisplayCommand::SetCursor(1, 7)),
      DisplayCase("DisplayWriteText", DisplayCommand::WriteText("Ready")),
      DisplayCase("DisplayReadCursor", DisplayCommand::ReadCursor()),
      DisplayCase("DisplayReadText", DisplayCommand::ReadText()),
      DisplayCase("DisplayBacklight", DisplayCommand::Backlight(1)),
  };
}

struct MatrixCell {
  CommandCase command;
  int n;
  Fault fault;
};

void PrintTo(const MatrixCell& cell, std::ostream* out) {
  *out << cell.command.name
       << (cell.fault == Fault::Refused ? " refused at " : " unplugged before ") << cell.n;
}

// The fault-free run of a command: its feature requests, or none when it failed.
std::vector<FeatureRequest> FaultFreeRequests(const CommandCase& command) {
  SessionRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  rig.Connect();
  if (!command.run(rig).allAccepted) return {};
  return testsupport::FeatureRequests(*rig.sim.bus);
}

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

TEST(FaultMatrixTest, EachCommandSendsItsCountOfRequests) {
  for (const CommandCase& command : Commands()) {
    EXPECT_EQ(FaultFreeRequests(command).size(), static_cast<std::size_t>(command.shape.requests))
        << command.name;
  }
}

class FaultMatrixTest : public ::testing::TestWithParam<MatrixCell> {};

TEST_P(FaultMatrixTest, StopsCleanlyAndTheNextCommandWorks) {
  const MatrixCell& cell = GetParam();
  const CommandCase& command = cell.command;
  const int n = cell.n;
  const std::vector<FeatureRequest> faultFree = FaultFreeRequests(command);
  ASSERT_EQ(faultFree.size(), static_cast<std::size_t>(command.shape.requests));

  SessionRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  ASSERT_EQ(rig.Connect().result, ConnectResult::Found);
  testsupport::ArmFault(rig.sim, faultFree, n, cell.fault);

  const Observed observed = command.run(rig);
  rig.sim.bus->afterCall = nullptr;

  EXPECT_EQ(testsupport::FeatureRequests(*rig.sim.bus),
            testsupport::ExpectedRequests(faultFree, command.shape, n, cell.fault));
  const std::size_t failedAt = testsupport::LogIndexOfRequest(*rig.sim.bus, n);
  ASSERT_LT(failedAt + 1, rig.sim.bus->Log().size());
  EXPECT_FALSE(rig.sim.bus->Log()[failedAt].ok);
  EXPECT_EQ(rig.sim.bus->Log()[failedAt + 1].name, "CloseDevice");

  EXPECT_FALSE(observed.allAccepted);
  const bool lostNoticed = cell.fault == Fault::Unplugged && command.shape.laterOpenCheck(n);
  EXPECT_EQ(observed.readerLost, lostNoticed);
  if (cell.fault == Fault::Unplugged) {
    // A refused display command lists the interfaces once, to tell an attached reader from a
    // gone one; only a noticed loss searches for the reader.
    const bool display = std::string_view(command.name).starts_with("Display");
    EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), (lostNoticed ? 1 : 0) + (display ? 1 : 0));
    EXPECT_FALSE(rig.session.Link().IsOpen());
  }
  ExpectNothingHeldBeyondTheConnection(rig);

  // The reader is back and accepts everything: the next command reopens it and works.
  testsupport::ClearFaults(rig.sim);
  const bool wasOpen = rig.session.Link().IsOpen();
  rig.sim.bus->ClearLog();
  if (!command.reopensItself) {
    EXPECT_TRUE(rig.session.Display(DisplayCommand::Clear()).AllAccepted());
  }
  EXPECT_TRUE(command.run(rig).allAccepted);
  EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), wasOpen ? 0 : 1);
  EXPECT_TRUE(rig.session.Link().IsOpen());
  ExpectNothingHeldBeyondTheConnection(rig);

  rig.session.Release();
  EXPECT_TRUE(testsupport::NothingHeld(*rig.sim.bus));
}

INSTANTIATE_TEST_SUITE_P(EveryCommandEveryRequest, FaultMatrixTest, ::testing::ValuesIn(Cells()),
                         [](const auto& info) {
                           return std::string(info.param.command.name) +
                                  (info.param.fault == Fault::Refused ? "_Refused" : "_Unplugged") +
                                  std::to_string(info.param.n);
                         });

}  // namespace
}  // namespace session

namespace session {
namespace {

// The connect step against each call of the search failing in turn.
struct ConnectFault {
  const char* name;
  std::function<void(SessionRig&)> inject;
  ConnectResult result;
};

void PrintTo(const ConnectFault& fault, std::ostream* out) {
  *out << fault.name;
}

class ConnectFaultTest : public ::testing::TestWithParam<ConnectFault> {};

TEST_P(ConnectFaultTest, EndsWithNothingHeldAndTheNextConnectFindsTheReader) {
  SessionRig rig;
  GetParam().inject(rig);

  const ConnectOutcome outcome = rig.Connect();

  EXPECT_EQ(outcome.result, GetParam().result);
  EXPECT_EQ(rig.session.HasCommandBuffer(), outcome.result == ConnectResult::Found);
  EXPECT_EQ(rig.sim.bus->OpenLists(), 0);
  EXPECT_EQ(rig.sim.bus->OpenHandles(), rig.session.Link().IsOpen() ? 1 : 0);
  EXPECT_EQ(rig.sim.bus->HeldPreparsedData(), rig.session.Link().IsOpen() ? 1 : 0);
  EXPECT_LE(rig.sim.bus->OpenEvents(), 1);

  rig.sim.bus->Faults() = {};
  rig.sim.bus->DeviceFaults(rig.sim.place) = {};
  rig.sim.bus->SetPresent(rig.sim.place, true);
  ASSERT_EQ(rig.Connect().result, ConnectResult::Found);
  EXPECT_TRUE(rig.session.Display(DisplayCommand::Clear()).AllAccepted());
  EXPECT_EQ(rig.sim.bus->OpenHandles(), 1);
  EXPECT_EQ(rig.sim.bus->OpenEvents(), 1);

  rig.session.Release();
  EXPECT_EQ(rig.sim.bus->OpenHandles(), 0);
  EXPECT_EQ(rig.sim.bus->HeldPreparsedData(), 0);
  EXPECT_EQ(rig.sim.bus->OpenEvents(), 0);
}

hidhost::SimDeviceFaults& ReaderFaults(SessionRig& rig) {
  return rig.sim.bus->DeviceFaults(rig.sim.place);
}

INSTANTIATE_TEST_SUITE_P(
    EachCallOfTheSearch, ConnectFaultTest,
    ::testing::Values(
        ConnectFault{"EventFails",
                     [](SessionRig& r) { r.sim.bus->Faults().createEventFails = true; },
                     ConnectResult::SetupFailed},
        ConnectFault{"DeviceListFails",
                     [](SessionRig& r) { r.sim.bus->Faults().deviceListFails = true; },
                     ConnectResult::NotFound},
        ConnectFault{"EnumerationFails",
                     [](SessionRig& r) { r.sim.bus->Faults().enumerationFailsAt = {0}; },
                     ConnectResult::NotFound},
        ConnectFault{"PathUnreadable", [](SessionRig& r) { ReaderFaults(r).pathUnreadable = true; },
                     ConnectResult::NotFound},
        // The system still names the reader without an open, so it is reported as attached.
        ConnectFault{"OpenFails", [](SessionRig& r) { ReaderFaults(r).openFails = true; },
                     ConnectResult::NotAccessible},
        ConnectFault{"AttributesFail", [](SessionRig& r) { ReaderFaults(r).attributesFail = true; },
                     ConnectResult::NotFound},
        ConnectFault{"PreparsedDataFails",
                     [](SessionRig& r) { ReaderFaults(r).preparsedDataFails = true; },
                     ConnectResult::NotFound},
        ConnectFault{"CapsFail", [](SessionRig& r) { ReaderFaults(r).capsFail = true; },
                     ConnectResult::NotFound},
        ConnectFault{"Unplugged", [](SessionRig& r) { r.Unplug(); }, ConnectResult::NotFound}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace session
