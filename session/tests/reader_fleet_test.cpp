/*
 * Checks how several attached readers are found and then visited one after another, each with its
 * own session. FindAttachedReaders picks the paths, and VisitReaders connects to each and hands
 * the session and connect result to a callback. The tests make one reader refuse a frame and
 * unplug another midway, to show that neither affects the rest and that nothing stays open.
 */
#include "session/reader_fleet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_config.h"
#include "testsupport/reader_fleet_rig.h"
#include "testsupport/recording_sim_device.h"
#include "testsupport/update_fixture.h"

namespace session {
namespace {

// What one callback saw, with updated true only if every request of the update was accepted.
struct Visit {
  std::string path;
  ConnectResult connect;
  bool updated;
};

std::vector<Visit> UpdateEach(testsupport::ReaderFleetRig& rig,
                              const std::vector<std::string>& paths) {
  std::vector<Visit> visits;
  // The callback also runs for a reader that could not be connected. Update is then called without
  // a connection and comes back as not accepted.
  VisitReaders(rig.bus, {}, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID, paths,
               [&](const std::string& path, ReaderSession& session, const ConnectOutcome& connect) {
                 const UpdateOutcome outcome = session.Update(testsupport::SampleUpdateSettings());
                 visits.push_back({path, connect.result, outcome.AllAccepted()});
               });
  return visits;
}

TEST(ReaderFleetTest, TheReadersAreFoundInEnumerationOrderAndOtherInterfacesLeftOut) {
  testsupport::ReaderFleetRig rig(2);
  hidhost::SimDeviceConfig other;
  other.path = "sim:keyboard";
  other.attributes = {12, 0x1234, 0x5678, 1};
  // Same feature length as a reader, so only the vendor and product tell this device apart.
  other.caps.FeatureReportByteLength = 131;
  other.device = std::make_shared<testsupport::RecordingSimDevice>();
  rig.bus->AddDevice(other);
  rig.Plug("sim:late");

  const AttachedReaders readers =
      FindAttachedReaders(*rig.bus, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID);

  EXPECT_EQ(readers.paths, (std::vector<std::string>{"sim:reader01", "sim:reader02", "sim:late"}));
  // The two initial readers, the late one and the other device: present keeps them all, while
  // paths names just the readers.
  EXPECT_EQ(readers.present.interfaces.size(), 4u);
  EXPECT_EQ(rig.bus->CountCalls("SetFeature"), 0);
}

TEST(ReaderFleetTest, EachReaderGetsASessionOfItsOwnAndAFailureStaysWithItsReader) {
  testsupport::ReaderFleetRig rig(3);
  // Requests count from 1 for each device, so this refuses the second reader's fifth frame.
  rig.devices[1]->RefuseSetFeature(5);
  const std::vector<testsupport::Bytes> frames = testsupport::SampleUpdateFrames();
  // The third reader is unplugged once the first one has been updated.
  rig.bus->afterCall = [&rig](const hidhost::SimCall& call) {
    // The count runs over the whole bus. It is 18 once, at the last frame of the first reader's
    // update, and later frames only raise it.
    if (call.name == "SetFeature" && rig.bus->CountCalls("SetFeature") == 18) {
      rig.bus->SetPresent(rig.places[2], false);
    }
  };

  const std::vector<Visit> visits = UpdateEach(rig, rig.paths);

  ASSERT_EQ(visits.size(), 3u);
  EXPECT_EQ(visits[0].path, "sim:reader01");
  EXPECT_EQ(visits[0].connect, ConnectResult::Found);
  EXPECT_TRUE(visits[0].updated);
  EXPECT_EQ(visits[1].connect, ConnectResult::Found);
  EXPECT_FALSE(visits[1].updated);
  EXPECT_EQ(visits[2].path, "sim:reader03");
  EXPECT_EQ(visits[2].connect, ConnectResult::NotFound);
  EXPECT_FALSE(visits[2].updated);
  // The refusal cost the second reader only its fifth frame, the first card text.
  EXPECT_EQ(rig.Reader(0).CardText(0), "<STX>");
  // The refused text stays empty while text 2 arrives, so the update went on after the refusal.
  // The refused frame still counts among the 36.
  EXPECT_EQ(rig.Reader(1).CardText(0), "");
  EXPECT_EQ(rig.Reader(1).CardText(2), "T1\r\n");
  EXPECT_EQ(rig.Reader(2).CardText(2), "");
  // 18 frames to each of the first two, none to the third; every handle closed again.
  EXPECT_EQ(rig.bus->CountCalls("SetFeature"), 36);
  EXPECT_EQ(rig.bus->OpenHandles(), 0);
  EXPECT_EQ(rig.bus->HeldPreparsedData(), 0);
  EXPECT_EQ(rig.bus->OpenEvents(), 0);
}

}  // namespace
}  // namespace session
