// The connect step tells how far its search is: before each interface it examines, the
// how-manieth and of how many, counted without opening anything.

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/recording_sim_device.h"
#include "testsupport/session_rig.h"

namespace session {
namespace {

using Progress = std::vector<std::pair<int, int>>;

std::size_t AddForeignDevice(hidhost::SimHidBus& bus, const std::string& path) {
  hidhost::SimDeviceConfig config;
  config.path = path;
  config.attributes.VendorID = buildconfig::READER_VENDOR_ID;
  config.attributes.ProductID = static_cast<std::uint16_t>(buildconfig::READER_PRODUCT_ID + 1);
  config.caps.FeatureReportByteLength = 9;
  config.device = std::make_shared<testsupport::RecordingSimDevice>();
  return bus.AddDevice(config);
}

TEST(ConnectProgressTest, CountsTheInterfacesTheSearchExaminesAndReportsEachBeforeItsWait) {
  testsupport::SessionRig rig;
  AddForeignDevice(*rig.sim.bus, "sim:other1");
  const std::size_t unreadable = AddForeignDevice(*rig.sim.bus, "sim:other2");
  rig.sim.bus->DeviceFaults(unreadable).pathUnreadable = true;
  AddForeignDevice(*rig.sim.bus, "sim:other3");

  // The reader first: the search ends on it.
  EXPECT_EQ(rig.session.Connect().result, ConnectResult::Found);
  EXPECT_EQ(rig.searchProgress, (Progress{{1, 3}}));

  // Without the reader every readable interface is examined; the unreadable path is not one.
  rig.sim.bus->SetPresent(rig.sim.place, false);
  rig.searchProgress.clear();
  rig.waits.clear();
  EXPECT_EQ(rig.session.Connect().result, ConnectResult::NotFound);
  EXPECT_EQ(rig.searchProgress, (Progress{{1, 2}, {2, 2}}));
  EXPECT_EQ(rig.waits.size(), 2u);
}

TEST(ConnectProgressTest, TheOpenCheckOfACommandReportsNoProgress) {
  testsupport::SessionRig rig;
  ASSERT_EQ(rig.session.Connect().result, ConnectResult::Found);
  rig.session.Link().CloseReader();
  rig.searchProgress.clear();
  const DisplayOutcome outcome = rig.session.Display(protocol::DisplayCommand::Clear());
  EXPECT_TRUE(outcome.AllAccepted());
  EXPECT_TRUE(rig.searchProgress.empty());
}

}  // namespace
}  // namespace session
