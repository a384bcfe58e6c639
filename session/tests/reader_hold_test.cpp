// Every reader command holds the reader from before its first request to after its last; a
// command that finds it held by another waits (the wait injected and counted), then runs or, when
// the other does not let go in time, sends nothing and says so.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "build_config.h"
#include "session/reader_session.h"
#include "testsupport/reader_rig.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

struct HoldRig {
  HoldRig() {
    hooks.readerWait.limit = std::chrono::milliseconds(1000);
    hooks.readerWait.step = std::chrono::milliseconds(100);
    hooks.readerWait.pause = [this](std::chrono::milliseconds) { ++pauses; };
    session = std::make_unique<ReaderSession>(sim.bus, hooks, buildconfig::READER_VENDOR_ID,
                                              buildconfig::READER_PRODUCT_ID);
    EXPECT_EQ(session->Connect().result, ConnectResult::Found);
    sim.bus->ClearLog();
    // Every request the reader sees must come while the reader is held.
    sim.bus->afterCall = [this](const hidhost::SimCall& call) {
      if (call.name == "SetFeature" || call.name == "GetFeature") {
        ++requests;
        if (!sim.bus->IsLocked(readersim::kSimulatedReaderPath)) ++requestsUnheld;
      }
    };
  }
  hidhost::SimDeviceFaults& Faults() { return sim.bus->DeviceFaults(sim.place); }

  readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
  SessionHooks hooks;
  std::unique_ptr<ReaderSession> session;
  int pauses = 0;
  int requests = 0;
  int requestsUnheld = 0;
};

// What one command did, as far as the hold is concerned.
struct CommandRun {
  bool readerBusy = false;
  bool allAccepted = false;
};

struct Command {
  const char* name;
  std::function<CommandRun(ReaderSession&)> run;
};

template <typename Outcome>
CommandRun RunOf(const Outcome& outcome) {
  return {outcome.readerBusy, outcome.AllAccepted()};
}

// The complete stores of a new reader, read on a bus of their own.
protocol::ReadBackStores NewReaderStores() {
  readersim::SimulatedReaderBus other = testsupport::MakeBus(131);
  ReaderSession session(other.bus, {}, buildconfig::READER_VENDOR_ID,
                        buildconfig::READER_PRODUCT_ID);
  EXPECT_EQ(session.Connect().result, ConnectResult::Found);
  const std::optional<protocol::ReadBackStores> stores = session.ReadBack().CompleteStores();
  EXPECT_TRUE(stores.has_value());
  return stores.value_or(protocol::ReadBackStores{});
}

std::vector<Command> EveryCommand() {
  return {
      {"update",
       [](ReaderSession& s) { return RunOf(s.Update(testsupport::SampleUpdateSettings())); }},
      {"language", [](ReaderSession& s) { return RunOf(s.DownloadLanguage(StartupSettings())); }},
      {"read-back", [](ReaderSession& s) { return RunOf(s.ReadBack()); }},
      {"resend", [](ReaderSession& s) { return RunOf(s.Resend(NewReaderStores())); }},
      {"keys", [](ReaderSession& s) { return RunOf(s.ProgramKeys(3, "up", "low")); }},
      {"display",
       [](ReaderSession& s) { return RunOf(s.Display(protocol::DisplayCommand::ReadText())); }},
  };
}

TEST(ReaderHoldTest, EveryCommandSendsOnlyWhileItHoldsTheReaderAndLetsGoAfter) {
  for (const Command& command : EveryCommand()) {
    SCOPED_TRACE(command.name);
    HoldRig rig;
    const CommandRun run = command.run(*rig.session);
    EXPECT_FALSE(run.readerBusy);
    EXPECT_TRUE(run.allAccepted);
    EXPECT_GT(rig.requests, 0);
    EXPECT_EQ(rig.requestsUnheld, 0);
    EXPECT_EQ(rig.sim.bus->HeldLocks(), 0);
    EXPECT_EQ(rig.sim.bus->LockAttempts(), 1);
    EXPECT_EQ(rig.pauses, 0);
  }
}

TEST(ReaderHoldTest, AReaderHeldAllThroughTheWaitGetsNothingAndTheOutcomeSaysSo) {
  for (const Command& command : EveryCommand()) {
    SCOPED_TRACE(command.name);
    HoldRig rig;
    rig.Faults().lockBusyAttempts = 1000;
    const CommandRun run = command.run(*rig.session);
    EXPECT_TRUE(run.readerBusy);
    EXPECT_FALSE(run.allAccepted);
    EXPECT_EQ(rig.requests, 0);
    // 1000 ms in steps of 100 ms: ten pauses between eleven attempts.
    EXPECT_EQ(rig.pauses, 10);
    EXPECT_EQ(rig.sim.bus->LockAttempts(), 11);
    EXPECT_EQ(rig.sim.bus->HeldLocks(), 0);
  }
}

TEST(ReaderHoldTest, AReaderLetGoWithinTheWaitRunsTheWholeCommand) {
  HoldRig rig;
  rig.Faults().lockBusyAttempts = 3;
  const UpdateOutcome outcome = rig.session->Update(testsupport::SampleUpdateSettings());
  EXPECT_FALSE(outcome.readerBusy);
  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_EQ(rig.pauses, 3);
  EXPECT_EQ(rig.sim.bus->SetFeatureReports(), testsupport::SampleUpdateFrames());
  EXPECT_EQ(rig.requestsUnheld, 0);
}

// Another session on the same reader (a second window or command in this process) is kept out
// while the first one's command runs, and runs once that command has ended.
TEST(ReaderHoldTest, ASecondSessionWaitsForTheFirstOnesCommand) {
  HoldRig rig;
  ReaderSession second(rig.sim.bus, rig.hooks, buildconfig::READER_VENDOR_ID,
                       buildconfig::READER_PRODUCT_ID);
  ASSERT_EQ(second.Connect().result, ConnectResult::Found);
  KeysOutcome inside;
  bool tried = false;
  rig.sim.bus->afterCall = [&](const hidhost::SimCall& call) {
    if (call.name == "SetFeature" && !tried) {
      tried = true;
      inside = second.ProgramKeys(1, "x", std::nullopt);
    }
  };
  const UpdateOutcome first = rig.session->Update(testsupport::SampleUpdateSettings());
  EXPECT_TRUE(first.AllAccepted());
  EXPECT_TRUE(inside.readerBusy);
  EXPECT_EQ(rig.sim.bus->SetFeatureReports(), testsupport::SampleUpdateFrames());
  rig.sim.bus->afterCall = nullptr;
  EXPECT_TRUE(second.ProgramKeys(1, "x", std::nullopt).AllAccepted());
}

// A refused frame closes the connection and the next sender reopens it; the hold does not depend
// on the connection and lasts the whole command.
TEST(ReaderHoldTest, TheHoldOutlivesTheReopensInsideOneCommand) {
  HoldRig rig;
  rig.sim.bus->Faults().refuseSetFeature = {2, 9};
  const UpdateOutcome outcome = rig.session->Update(testsupport::SampleUpdateSettings());
  EXPECT_FALSE(outcome.AllAccepted());
  EXPECT_GT(rig.sim.bus->CountCalls("CloseDevice"), 0);
  EXPECT_EQ(rig.requestsUnheld, 0);
  EXPECT_EQ(rig.sim.bus->LockAttempts(), 1);
  EXPECT_EQ(rig.sim.bus->HeldLocks(), 0);
}

// A reader whose node cannot be held (gone since the search) is not waited for: the command's
// open check finds out what became of it.
TEST(ReaderHoldTest, AReaderThatCannotBeHeldIsNotWaitedFor) {
  HoldRig rig;
  rig.sim.bus->SetPresent(rig.sim.place, false);
  const UpdateOutcome outcome = rig.session->Update(testsupport::SampleUpdateSettings());
  EXPECT_FALSE(outcome.readerBusy);
  EXPECT_TRUE(outcome.readerLost);
  EXPECT_EQ(rig.pauses, 0);
}

}  // namespace
}  // namespace session
