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
#include <vector>

#include "session/reader_session.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/session_rig.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

using protocol::DisplayCommand;
using testsupport::Bytes;
using testsupport::SessionRig;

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
  // Feature requests of a fault-free run.
  int requests;
  // Runs the command once on a connected session.
  std::function<Observed(SessionRig&)> run;
  // Requests of the fault-free run that are not sent when request n (1-based) is refused: the
  // rest of the failed sender and any sender that depends on it.
  std::function<int(int n)> skippedAfterRefusal;
  // Whether a later sender runs the open check after request n failed, and so finds the reader
  // gone.
  std::function<bool(int n)> laterOpenCheck;
  // False for a command without an open check of its own: another command reopens first.
  bool reopensItself = true;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
  *out << c.name;
}

struct Request {
  std::string name;
  Bytes bytes;  // set-feature only: what was sent
  bool operator==(const Request&) const = default;
};

std::vector<Request> FeatureRequests(const hidhost::SimHidBus& bus) {
  std::vector<Request> requests;
  for (const hidhost::SimCall& call : bus.Log()) {
    if (call.name == "SetFeature") requests.push_back({call.name, call.bytes});
    if (call.name == "GetFeature") requests.push_back({call.name, {}});
  }
  return requests;
}

// The log position of the n-th feature request.
std::size_t LogIndexOfRequest(const hidhost::SimHidBus& bus, int n) {
  int seen = 0;
  for (std::size_t i = 0; i < bus.Log().size(); ++i) {
    const std::string& name = bus.Log()[i].name;
    if ((name == "SetFeature" || name == "GetFeature") && ++seen == n) return i;
  }
  return bus.Log().size();
}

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

int NoneSkipped(int) {
  return 0;
}
bool NoLaterOpenCheck(int) {
  return false;
}

CommandCase DisplayCase(const char* name, DisplayCommand command) {
  const bool read = command.action == protocol::DisplayAction::ReadCursor ||
                    command.action == protocol::DisplayAction::ReadText;
  return {name, read ? 2 : 1,
          [command](SessionRig& rig) { return Observe(rig.session.Display(command)); },
          [read](int n) { return read && n == 1 ? 1 : 0; }, NoLaterOpenCheck};
}

// Read-back: five reads of 1 request and 20, 20, 4, 8 and 1 answers; the decode read follows
// only a complete card-text read and has no open check of its own.
constexpr int kReadSizes[] = {21, 21, 5, 9, 2};

int ReadBackSkipped(int n) {
  int first = 1;
  for (int read = 0; read < 5; ++read) {
    const int last = first + kReadSizes[read] - 1;
    if (n <= last) return last - n + (read == 3 ? kReadSizes[4] : 0);
    first = last + 1;
  }
  return 0;
}

std::vector<CommandCase> Commands() {
  return {
      {"Update", 18,
       [](SessionRig& rig) {
         return Observe(rig.session.Update(testsupport::SampleUpdateSettings()));
       },
       [](int n) { return n <= 4 ? 4 - n : 0; }, [](int n) { return n < 18; }},
      {"ReadBack", 58, [](SessionRig& rig) { return Observe(rig.session.ReadBack()); },
       ReadBackSkipped, [](int n) { return n <= 21 + 21 + 5; }},
      {"Resend", protocol::kStoredReportCount,
       [](SessionRig& rig) {
         static const protocol::ReadBackStores stores = ProgrammedStores();
         const ResendOutcome outcome = rig.session.Resend(stores);
         return Observed{outcome.AllAccepted(), false};
       },
       [](int n) { return protocol::kStoredReportCount - n; }, NoLaterOpenCheck, false},
      {"Keys", 2, [](SessionRig& rig) { return Observe(rig.session.ProgramKeys(3, "up", "low")); },
       NoneSkipped, [](int n) { return n == 1; }},
      DisplayCase("DisplayClear", DisplayCommand::Clear()),
      DisplayCase("DisplaySetCursor", DisplayCommand::SetCursor(1, 7)),
      DisplayCase("DisplayWriteText", DisplayCommand::WriteText("Ready")),
      DisplayCase("DisplayReadCursor", DisplayCommand::ReadCursor()),
      DisplayCase("DisplayReadText", DisplayCommand::ReadText()),
      DisplayCase("DisplayBacklight", DisplayCommand::Backlight(1)),
  };
}

enum class Fault { Refused, Unplugged };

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
std::vector<Request> FaultFreeRequests(const CommandCase& command) {
  SessionRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  rig.Connect();
  if (!command.run(rig).allAccepted) return {};
  return FeatureRequests(*rig.sim.bus);
}

std::vector<MatrixCell> Cells() {
  std::vector<MatrixCell> cells;
  for (const CommandCase& command : Commands()) {
    for (int n = 1; n <= command.requests; ++n) {
      cells.push_back({command, n, Fault::Refused});
      cells.push_back({command, n, Fault::Unplugged});
    }
  }
  return cells;
}

TEST(FaultMatrixTest, EachCommandSendsItsCountOfRequests) {
  for (const CommandCase& command : Commands()) {
    EXPECT_EQ(FaultFreeRequests(command).size(), static_cast<std::size_t>(command.requests))
        << command.name;
  }
}

class FaultMatrixTest : public ::testing::TestWithParam<MatrixCell> {};

TEST_P(FaultMatrixTest, StopsCleanlyAndTheNextCommandWorks) {
  const MatrixCell& cell = GetParam();
  const CommandCase& command = cell.command;
  const int n = cell.n;
  const std::vector<Request> faultFree = FaultFreeRequests(command);

  SessionRig rig;
  testsupport::FillProgrammedData(rig.Reader());
  ASSERT_EQ(rig.Connect().result, ConnectResult::Found);
  if (cell.fault == Fault::Refused) {
    const Request& failed = faultFree[static_cast<std::size_t>(n - 1)];
    int sameKind = 0;
    for (int i = 0; i < n; ++i)
      sameKind += faultFree[static_cast<std::size_t>(i)].name == failed.name;
    (failed.name == "SetFeature" ? rig.sim.bus->Faults().refuseSetFeature
                                 : rig.sim.bus->Faults().refuseGetFeature) = {sameKind};
  } else if (n == 1) {
    rig.Unplug();
  } else {
    int requests = 0;
    rig.sim.bus->afterCall = [&rig, &requests, n](const hidhost::SimCall& call) {
      if ((call.name == "SetFeature" || call.name == "GetFeature") && ++requests == n - 1) {
        rig.Unplug();
      }
    };
  }

  const Observed observed = command.run(rig);
  rig.sim.bus->afterCall = nullptr;

  std::vector<Request> expected(faultFree.begin(), faultFree.begin() + n);
  if (cell.fault == Fault::Refused) {
    expected.insert(expected.end(), faultFree.begin() + n + command.skippedAfterRefusal(n),
                    faultFree.end());
  }
  std::vector<Request> sent = FeatureRequests(*rig.sim.bus);
  // Answers are compared by position only; what the reader answered is no fault of the host.
  EXPECT_EQ(sent, expected);
  const std::size_t failedAt = LogIndexOfRequest(*rig.sim.bus, n);
  ASSERT_LT(failedAt + 1, rig.sim.bus->Log().size());
  EXPECT_FALSE(rig.sim.bus->Log()[failedAt].ok);
  EXPECT_EQ(rig.sim.bus->Log()[failedAt + 1].name, "CloseDevice");

  EXPECT_FALSE(observed.allAccepted);
  const bool lostNoticed = cell.fault == Fault::Unplugged && command.laterOpenCheck(n);
  EXPECT_EQ(observed.readerLost, lostNoticed);
  if (cell.fault == Fault::Unplugged) {
    EXPECT_EQ(rig.sim.bus->CountCalls("OpenDeviceList"), lostNoticed ? 1 : 0);
    EXPECT_FALSE(rig.session.Link().IsOpen());
  }
  ExpectNothingHeldBeyondTheConnection(rig);

  // The reader is back and accepts everything: the next command reopens it and works.
  rig.sim.bus->Faults().refuseSetFeature.clear();
  rig.sim.bus->Faults().refuseGetFeature.clear();
  rig.sim.bus->SetPresent(rig.sim.place, true);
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
  EXPECT_EQ(rig.sim.bus->OpenHandles(), 0);
  EXPECT_EQ(rig.sim.bus->HeldPreparsedData(), 0);
  EXPECT_EQ(rig.sim.bus->OpenEvents(), 0);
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
        ConnectFault{"OpenFails", [](SessionRig& r) { ReaderFaults(r).openFails = true; },
                     ConnectResult::NotFound},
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
