// What a settled burst of device changes means for the reader session, on the simulated bus.

#include "session/reader_presence.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "build_config.h"
#include "testsupport/session_rig.h"

namespace session {
namespace {

using namespace std::chrono_literals;
using Clock = ReaderPresence::Clock;
using Kind = hidhost::DeviceChange::Kind;

const hidhost::DeviceIds kReaderIds{buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID};
const hidhost::DeviceIds kKeyboardIds{0x046D, 0xC52B};

hidhost::DeviceChange Arrived(const std::string& path, std::optional<hidhost::DeviceIds> ids) {
  return {Kind::Arrived, path, ids};
}
hidhost::DeviceChange Removed(const std::string& path) {
  return {Kind::Removed, path, std::nullopt};
}

struct PresenceRig {
  testsupport::SessionRig rig;
  ReaderPresence presence{rig.session, SettleTimes{400ms, 2000ms}};
  Clock::time_point now{};

  // Notes the changes 10 ms apart, then asks once the burst has settled.
  PresenceStep Burst(std::initializer_list<hidhost::DeviceChange> changes) {
    for (const hidhost::DeviceChange& change : changes) {
      presence.Note(change, now);
      now += 10ms;
    }
    now = *presence.SettlesAt();
    return presence.Settle(now);
  }
};

TEST(ReaderPresence, ABurstSettlesOnceItHasBeenQuietOrAtTheLatestAfterTheLongestWait) {
  PresenceRig p;
  p.rig.Unplug();
  p.rig.Connect();
  EXPECT_EQ(p.presence.SettlesAt(), std::nullopt);
  EXPECT_EQ(p.presence.Settle(p.now), PresenceStep::None);

  const Clock::time_point start = p.now;
  p.presence.Note(Arrived("sim:reader0", kReaderIds), start);
  EXPECT_EQ(p.presence.SettlesAt(), start + 400ms);
  // Each change moves the end of the quiet time, up to the longest wait after the first.
  p.presence.Note(Removed("sim:reader0"), start + 300ms);
  EXPECT_EQ(p.presence.SettlesAt(), start + 700ms);
  p.presence.Note(Arrived("sim:reader0", kReaderIds), start + 1900ms);
  EXPECT_EQ(p.presence.SettlesAt(), start + 2000ms);

  // Asked too early, nothing happens and the changes wait.
  EXPECT_EQ(p.presence.Settle(start + 1999ms), PresenceStep::None);
  EXPECT_EQ(p.presence.SettlesAt(), start + 2000ms);
  EXPECT_EQ(p.presence.Settle(start + 2000ms), PresenceStep::Connect);
  EXPECT_EQ(p.presence.SettlesAt(), std::nullopt);
}

TEST(ReaderPresence, WithoutAReaderADeviceThatMayBeTheReaderIsAReasonToConnect) {
  struct Case {
    const char* what;
    hidhost::DeviceChange change;
    PresenceStep step;
  };
  const Case cases[] = {
      {"the reader", Arrived("sim:reader0", kReaderIds), PresenceStep::Connect},
      {"a device that does not say who it is", Arrived("sim:other", std::nullopt),
       PresenceStep::Connect},
      {"a keyboard", Arrived("sim:keyboard", kKeyboardIds), PresenceStep::None},
      {"a device pulled out", Removed("sim:keyboard"), PresenceStep::None},
  };
  for (const Case& c : cases) {
    PresenceRig p;
    p.rig.Unplug();
    ASSERT_EQ(p.rig.Connect().result, ConnectResult::NotFound);
    EXPECT_EQ(p.Burst({c.change}), c.step) << c.what;
  }
}

TEST(ReaderPresence, TheReaderPulledOutLeavesTheFoundStateAndLetsTheConnectionGo) {
  PresenceRig p;
  ASSERT_EQ(p.rig.Connect().result, ConnectResult::Found);
  ASSERT_TRUE(p.rig.session.ReaderFound());
  p.rig.Unplug();
  // A replug's burst: the hidraw node goes, and with it its parents.
  EXPECT_EQ(p.Burst({Removed("sim:reader0"), Removed(""), Removed("")}), PresenceStep::ReaderGone);
  EXPECT_FALSE(p.rig.session.ReaderFound());
  EXPECT_FALSE(p.rig.session.Link().IsOpen());
  EXPECT_EQ(p.rig.sim.bus->OpenHandles(), 0);
  // Nothing was sent to anything.
  EXPECT_TRUE(p.rig.SentReports().empty());
  // The command buffer stays, as after a command that lost the reader.
  EXPECT_TRUE(p.rig.session.HasCommandBuffer());
}

TEST(ReaderPresence, WithTheReaderFoundOtherDevicesComingAndGoingChangeNothing) {
  PresenceRig p;
  ASSERT_EQ(p.rig.Connect().result, ConnectResult::Found);
  EXPECT_EQ(p.Burst({Arrived("sim:keyboard", kKeyboardIds)}), PresenceStep::None);
  EXPECT_EQ(p.Burst({Removed("sim:keyboard")}), PresenceStep::None);
  // A second reader plugged in is not a reason to search again.
  EXPECT_EQ(p.Burst({Arrived("sim:reader1", kReaderIds)}), PresenceStep::None);
  EXPECT_TRUE(p.rig.session.ReaderFound());
  EXPECT_TRUE(p.rig.session.Link().IsOpen());
}

TEST(ReaderPresence, TheReaderRepluggedWithinOneBurstIsConnectedAnew) {
  PresenceRig p;
  ASSERT_EQ(p.rig.Connect().result, ConnectResult::Found);
  p.rig.Unplug();
  p.rig.sim.bus->SetPresent(p.rig.sim.place, true);
  // Windows writes the same interface's name in another case.
  EXPECT_EQ(p.Burst({Removed("SIM:READER0"), Arrived("sim:reader0", kReaderIds)}),
            PresenceStep::Connect);
}

TEST(ReaderPresence, AReaderLostByACommandCountsAsNotFound) {
  PresenceRig p;
  ASSERT_EQ(p.rig.Connect().result, ConnectResult::Found);
  p.rig.Unplug();
  ASSERT_TRUE(p.rig.session.Update(StartupSettings()).readerLost);
  EXPECT_FALSE(p.rig.session.ReaderFound());
  p.rig.sim.bus->SetPresent(p.rig.sim.place, true);
  EXPECT_EQ(p.Burst({Arrived("sim:reader0", kReaderIds)}), PresenceStep::Connect);
}

}  // namespace
}  // namespace session
