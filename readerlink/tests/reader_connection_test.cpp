#include "readerlink/reader_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "hidhost/sim_bus.h"
#include "testsupport/recording_sim_device.h"

namespace readerlink {
namespace {

using hidhost::SimDeviceConfig;
using hidhost::SimHidBus;

constexpr std::uint16_t kVendor = 0x1209;
constexpr std::uint16_t kProduct = 0x0001;

class ReaderLinkTest : public ::testing::Test {
 protected:
  // Returns the index that DeviceFaults and SetPresent take. The attributes start with a Size of
  // 0, so a 12 seen later comes from the search.
  std::size_t Plug(const std::string& path, std::uint16_t vendor, std::uint16_t product,
                   std::uint16_t featureLength = 131) {
    SimDeviceConfig config;
    config.path = path;
    config.attributes = {0, vendor, product, 0x0100};
    config.caps.FeatureReportByteLength = featureLength;
    config.device = std::make_shared<testsupport::RecordingSimDevice>();
    return bus_->AddDevice(config);
  }

  std::vector<std::string> Opened() const {
    std::vector<std::string> paths;
    for (const auto& call : bus_->Log()) {
      // A prefix match, so OpenPathQueryOnly is listed too and a fallback open shows as an entry
      // of its own.
      if (call.name.rfind("OpenPath", 0) == 0) paths.push_back(call.name + " " + call.path);
    }
    return paths;
  }

  std::shared_ptr<SimHidBus> bus_ = std::make_shared<SimHidBus>();
  std::vector<double> waits_;
  // Declared last, so it is destroyed first, while the waits_ vector its delay writes to still
  // exists.
  ReaderLink link_{bus_, [this](double ms) { waits_.push_back(ms); }, kVendor, kProduct};
};

TEST_F(ReaderLinkTest, NoInterfaceAtAllLeavesItClosedAndReleasesTheList) {
  link_.ResetReaderConnection();
  link_.OpenReader();
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_EQ(bus_->OpenLists(), 0);
  EXPECT_EQ(bus_->CountCalls("DestroyDeviceList"), 1);
  // Enumeration already fails at index 0, before the first wait.
  EXPECT_TRUE(waits_.empty());
}

TEST_F(ReaderLinkTest, DeviceListFailureReturnsAtOnce) {
  // With a matching reader present, only the failed device list can be what keeps the connection
  // closed.
  Plug("reader", kVendor, kProduct);
  bus_->Faults().deviceListFails = true;
  link_.OpenReader();
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_EQ(bus_->CountCalls("EnumerateInterface"), 0);
  EXPECT_TRUE(waits_.empty());
}

TEST_F(ReaderLinkTest, OtherProductIsExaminedClosedAndTheSearchGoesOn) {
  Plug("other", kVendor, 0x0002);
  Plug("reader", kVendor, kProduct);
  link_.ResetReaderConnection();
  link_.OpenReader();
  ASSERT_TRUE(link_.IsOpen());
  // The other product opens at the first try and is rejected by its ids, so no query-only attempt
  // appears for it.
  EXPECT_EQ(Opened(), (std::vector<std::string>{"OpenPath other", "OpenPath reader"}));
  EXPECT_EQ(link_.Connection().DeviceAttributes.ProductID, kProduct);
  EXPECT_EQ(link_.Connection().DeviceAttributes.Size, 12u);
  EXPECT_EQ(bus_->OpenHandles(), 1);
  // The ids are compared before the preparsed data is fetched, so only the reader's is held.
  EXPECT_EQ(bus_->HeldPreparsedData(), 1);
  EXPECT_EQ(bus_->OpenLists(), 0);
  EXPECT_EQ(waits_, (std::vector<double>{1000, 1000}));
}

TEST_F(ReaderLinkTest, IdentifiersAreComparedAsUnsigned16Bit) {
  // Both ids have the top bit set. If one side of the comparison were sign-extended, 0xFFFF would
  // become -1 and the reader would be missed.
  Plug("high", 0xFFFF, 0x8000);
  ReaderLink highLink{bus_, [](double) {}, 0xFFFF, 0x8000};
  highLink.OpenReader();
  EXPECT_TRUE(highLink.IsOpen());
}

TEST_F(ReaderLinkTest, FirstMatchingInterfaceWhoseCapsCanBeReadIsChosen) {
  // The three devices share the ids and differ in report length: 64 shows that the second was
  // chosen, 131 would mean the first and 99 the third.
  const auto broken = Plug("first", kVendor, kProduct);
  Plug("second", kVendor, kProduct, 64);
  Plug("third", kVendor, kProduct, 99);
  bus_->DeviceFaults(broken).capsFail = true;
  link_.OpenReader();
  ASSERT_TRUE(link_.IsOpen());
  EXPECT_EQ(link_.FeatureReportLength(), 64);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"OpenPath first", "OpenPath second"}));
  // The rejected interface's handle and preparsed data were released.
  EXPECT_EQ(bus_->OpenHandles(), 1);
  EXPECT_EQ(bus_->HeldPreparsedData(), 1);
}

// Each case breaks a different step of examining an interface; whatever the step, the search must
// reach the good one and keep nothing of the bad one.
TEST_F(ReaderLinkTest, EachRejectionSkipsToTheNextInterface) {
  struct Case {
    const char* name;
    void (*arm)(hidhost::SimDeviceFaults&);
  };
  const Case cases[] = {
      {"open fails", [](hidhost::SimDeviceFaults& f) { f.openFails = true; }},
      {"attributes", [](hidhost::SimDeviceFaults& f) { f.attributesFail = true; }},
      {"preparsed", [](hidhost::SimDeviceFaults& f) { f.preparsedDataFails = true; }},
      {"caps", [](hidhost::SimDeviceFaults& f) { f.capsFail = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto localBus = std::make_shared<SimHidBus>();
    // The device is null because this test sends no reports.
    SimDeviceConfig config{"bad", {0, kVendor, kProduct, 0}, {}, nullptr};
    config.caps.FeatureReportByteLength = 131;
    c.arm(localBus->DeviceFaults(localBus->AddDevice(config)));
    // Reuses the configuration with a new path. The fault was armed for the first device's index,
    // so the second one works.
    config.path = "good";
    localBus->AddDevice(config);
    ReaderLink localLink{localBus, [](double) {}, kVendor, kProduct};
    localLink.OpenReader();
    EXPECT_TRUE(localLink.IsOpen());
    // Closing the good reader first means that a count above zero could only come from the
    // rejected interface.
    localLink.CloseReader();
    EXPECT_EQ(localBus->OpenHandles(), 0);
    EXPECT_EQ(localBus->HeldPreparsedData(), 0);
  }
}

TEST_F(ReaderLinkTest, OneWaitPerInterfaceWhosePathCouldBeRead) {
  Plug("other1", 0x0001, 0x0001);
  const auto hidden = Plug("hidden", 0x0002, 0x0002);
  Plug("other2", 0x0003, 0x0003);
  // Without a path there is nothing to open, so this interface is skipped before the wait: three
  // devices, two waits.
  bus_->DeviceFaults(hidden).pathUnreadable = true;
  link_.OpenReader();
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_EQ(waits_, (std::vector<double>{1000, 1000}));
  EXPECT_EQ(Opened(), (std::vector<std::string>{"OpenPath other1", "OpenPath other2"}));
}

TEST_F(ReaderLinkTest, EnumerationFailureEndsTheSearch) {
  Plug("other", 0x0001, 0x0001);
  Plug("reader", kVendor, kProduct);
  // Index 1 is the reader's place. The search ends there instead of trying the next index, so the
  // reader is not found although it is plugged in.
  bus_->Faults().enumerationFailsAt = {1};
  link_.OpenReader();
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_EQ(bus_->OpenLists(), 0);
  EXPECT_EQ(bus_->OpenHandles(), 0);
}

// Covers the ways a matching reader can be unusable, and checks that the search names it, tells
// why and holds nothing afterwards.
TEST_F(ReaderLinkTest, AReaderThatCannotBeUsedIsPassedOverAndNamed) {
  struct Case {
    const char* name;
    void (*arm)(hidhost::SimDeviceFaults&);
    AccessProblem problem;
    std::optional<hidhost::NodeAccess> nodeAccess;
    // The attempts expected on the reader alone; the one on the other device is put in front
    // below.
    std::vector<std::string> opened;
  };
  // The query-only open follows a failed read-write one in all three cases. In the last it
  // succeeds, but the handle carries no feature reports.
  const std::vector<std::string> bothOpens = {"OpenPath reader", "OpenPathQueryOnly reader"};
  const Case cases[] = {
      {"permission denied", [](hidhost::SimDeviceFaults& f) { f.permissionDenied = true; },
       AccessProblem::OpenRefused, hidhost::NodeAccess::None, bothOpens},
      {"open fails though permitted", [](hidhost::SimDeviceFaults& f) { f.openFails = true; },
       AccessProblem::OpenRefused, hidhost::NodeAccess::ReadWrite, bothOpens},
      {"query-only open refuses reports",
       [](hidhost::SimDeviceFaults& f) { f.onlyQueryOnly = true; }, AccessProblem::WriteRefused,
       std::nullopt, bothOpens},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Plug and Opened work on bus_, so it is replaced for each case. The fixture's link_ still
    // holds the old bus, which is why the case builds its own link.
    bus_ = std::make_shared<SimHidBus>();
    waits_.clear();
    ReaderLink caseLink{bus_, [this](double ms) { waits_.push_back(ms); }, kVendor, kProduct};
    Plug("other", 0x0001, 0x0002);
    c.arm(bus_->DeviceFaults(Plug("reader", kVendor, kProduct)));
    caseLink.ResetReaderConnection();
    caseLink.OpenReader();

    EXPECT_FALSE(caseLink.IsOpen());
    ASSERT_TRUE(caseLink.Inaccessible());
    EXPECT_EQ(caseLink.Inaccessible()->path, "reader");
    EXPECT_EQ(caseLink.Inaccessible()->problem, c.problem);
    EXPECT_EQ(caseLink.Inaccessible()->nodeAccess, c.nodeAccess);
    std::vector<std::string> opened = {"OpenPath other"};
    opened.insert(opened.end(), c.opened.begin(), c.opened.end());
    EXPECT_EQ(Opened(), opened);
    // One search, one wait per interface, nothing held afterwards.
    EXPECT_EQ(waits_, (std::vector<double>{1000, 1000}));
    EXPECT_EQ(bus_->OpenHandles(), 0);
    EXPECT_EQ(bus_->HeldPreparsedData(), 0);
    EXPECT_EQ(bus_->OpenLists(), 0);

    int lost = 0;
    EXPECT_FALSE(caseLink.EnsureReaderOpen([&] { ++lost; }));
    EXPECT_EQ(lost, 1);
    // The open check searches both interfaces again, adding two waits to the first two.
    EXPECT_EQ(waits_.size(), 4u);
    // An unusable reader is turned away by the search, before any report is tried on it.
    EXPECT_EQ(bus_->CountCalls("SetFeature") + bus_->CountCalls("GetFeature"), 0);
  }
}

TEST_F(ReaderLinkTest, AReaderThatCouldNotBeOpenedKeepsTheSystemsReason) {
  const hidhost::SystemReason busy{16, "Device or resource busy"};
  struct Case {
    const char* name;
    void (*arm)(hidhost::SimDeviceFaults&);
    std::optional<hidhost::SystemReason> reason;  // what the faults carry
    std::optional<hidhost::SystemReason> openError;
  };
  const Case cases[] = {
      {"open fails with a reason", [](hidhost::SimDeviceFaults& f) { f.openFails = true; }, busy,
       busy},
      {"open fails without one", [](hidhost::SimDeviceFaults& f) { f.openFails = true; },
       std::nullopt, std::nullopt},
      {"permission denied with a reason",
       [](hidhost::SimDeviceFaults& f) { f.permissionDenied = true; },
       hidhost::SystemReason{13, "Permission denied"},
       hidhost::SystemReason{13, "Permission denied"}},
      {"opened for reading alone: no failed open to tell",
       [](hidhost::SimDeviceFaults& f) { f.onlyQueryOnly = true; }, busy, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bus_ = std::make_shared<SimHidBus>();
    ReaderLink caseLink{bus_, [](double) {}, kVendor, kProduct};
    hidhost::SimDeviceFaults& faults = bus_->DeviceFaults(Plug("reader", kVendor, kProduct));
    c.arm(faults);
    faults.openReason = c.reason;
    caseLink.OpenReader();
    ASSERT_TRUE(caseLink.Inaccessible());
    EXPECT_EQ(caseLink.Inaccessible()->openError, c.openError);
  }
}

TEST_F(ReaderLinkTest, AReadOnlyNodeThatCarriesReportsIsTheReader) {
  // Unlike onlyQueryOnly above, this fault leaves a query-only handle through which feature
  // reports pass, so the reader is accepted.
  bus_->DeviceFaults(Plug("reader", kVendor, kProduct)).readOnlyNode = true;
  link_.OpenReader();
  ASSERT_TRUE(link_.IsOpen());
  EXPECT_EQ(link_.Inaccessible(), std::nullopt);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"OpenPath reader", "OpenPathQueryOnly reader"}));
  std::vector<std::uint8_t> report(131, 0);
  EXPECT_TRUE(link_.SetFeature(report));
  EXPECT_TRUE(link_.GetFeature(report));
}

TEST_F(ReaderLinkTest, NothingIsNamedUnlessTheSystemSaysItIsTheReader) {
  // Another product that cannot be opened, and a reader whose identity is only known by opening.
  bus_->DeviceFaults(Plug("other", kVendor, 0x0002)).permissionDenied = true;
  const auto reader = Plug("reader", kVendor, kProduct);
  bus_->DeviceFaults(reader).permissionDenied = true;
  // With no open and no identity from the system, the search has no ids to compare and cannot
  // claim that this is the reader.
  bus_->DeviceFaults(reader).identityHidden = true;
  link_.OpenReader();
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_EQ(link_.Inaccessible(), std::nullopt);
}

TEST_F(ReaderLinkTest, AUsableReaderAfterAnUnusableOneIsChosenAndTheLaterSearchForgetsIt) {
  const auto first = Plug("first", kVendor, kProduct);
  bus_->DeviceFaults(first).permissionDenied = true;
  Plug("second", kVendor, kProduct);
  link_.OpenReader();
  ASSERT_TRUE(link_.IsOpen());
  EXPECT_EQ(link_.Connection().DeviceAttributes.ProductID, kProduct);
  // The first device was noted when its opens failed; the note is dropped once the second is
  // accepted.
  EXPECT_EQ(link_.Inaccessible(), std::nullopt);

  link_.CloseReader();
  // Keeps the search away from the second device, so this time the note on the first one survives.
  link_.RestrictToPath("first");
  link_.OpenReader();
  ASSERT_TRUE(link_.Inaccessible());
  EXPECT_EQ(link_.Inaccessible()->path, "first");

  // The restriction still holds, so it is the first device itself that opens now, and the new
  // search clears the old note.
  bus_->DeviceFaults(first).permissionDenied = false;
  link_.OpenReader();
  EXPECT_TRUE(link_.IsOpen());
  EXPECT_EQ(link_.Inaccessible(), std::nullopt);
}

// The search checks that the capabilities can be read, not the length they state, so a reader with
// length 0 is accepted.
TEST_F(ReaderLinkTest, FeatureLengthZeroStaysOpen) {
  Plug("reader", kVendor, kProduct, 0);
  link_.OpenReader();
  EXPECT_TRUE(link_.IsOpen());
  EXPECT_EQ(link_.FeatureReportLength(), 0);
}

TEST_F(ReaderLinkTest, CloseKeepsTheCapabilitiesOfTheLastReader) {
  Plug("reader", kVendor, kProduct, 131);
  link_.OpenReader();
  link_.CloseReader();
  EXPECT_FALSE(link_.IsOpen());
  // SendCardSettings reads this length after its frames, when the reader may already be gone, so a
  // close must not clear it.
  EXPECT_EQ(link_.FeatureReportLength(), 131);
  EXPECT_EQ(bus_->OpenHandles(), 0);
  EXPECT_EQ(bus_->HeldPreparsedData(), 0);
  // A reset keeps them too.
  link_.ResetReaderConnection();
  EXPECT_EQ(link_.FeatureReportLength(), 131);
}

TEST_F(ReaderLinkTest, RepeatedResetsHoldAtMostOneOfEach) {
  Plug("reader", kVendor, kProduct);
  for (int round = 0; round < 3; ++round) {
    // From the second round on, the reset meets an open reader and an existing event. Without
    // releasing them first, the counts would grow to 3.
    link_.ResetReaderConnection();
    link_.OpenReader();
    EXPECT_EQ(bus_->OpenHandles(), 1);
    EXPECT_EQ(bus_->HeldPreparsedData(), 1);
    EXPECT_EQ(bus_->OpenEvents(), 1);
  }
  link_.ResetReaderConnection();
  EXPECT_EQ(bus_->OpenHandles(), 0);
  EXPECT_EQ(bus_->HeldPreparsedData(), 0);
  // The last reset closes the reader but creates a new event in place of the old one, so one
  // remains.
  EXPECT_EQ(bus_->OpenEvents(), 1);
}

TEST_F(ReaderLinkTest, DestructionReleasesEverything) {
  Plug("reader", kVendor, kProduct);
  {
    // The fixture's link_ is not reset or opened here, so everything the bus counts belongs to
    // scoped.
    ReaderLink scoped{bus_, [](double) {}, kVendor, kProduct};
    scoped.ResetReaderConnection();
    scoped.OpenReader();
    ASSERT_TRUE(scoped.IsOpen());
  }
  EXPECT_EQ(bus_->OpenHandles(), 0);
  EXPECT_EQ(bus_->HeldPreparsedData(), 0);
  EXPECT_EQ(bus_->OpenEvents(), 0);
}

TEST_F(ReaderLinkTest, CreateEventFailureSetsTheErrorText) {
  bus_->Faults().createEventFails = true;
  link_.ResetReaderConnection();
  EXPECT_EQ(link_.Connection().ErrorText, "CreateEvent Failed");
  bus_->Faults().createEventFails = false;
  // A later reset clears the message of the earlier failure once the event can be created.
  link_.ResetReaderConnection();
  EXPECT_EQ(link_.Connection().ErrorText, "");
}

TEST_F(ReaderLinkTest, CreateEventFailureGivesTheSystemsReasonWhenThereIsOne) {
  bus_->Faults().createEventFails = true;
  bus_->Faults().createEventReason = hidhost::SystemReason{24, "Too many open files"};
  link_.ResetReaderConnection();
  EXPECT_EQ(link_.Connection().ErrorText, "CreateEvent Failed: Too many open files, error 24");
}

TEST_F(ReaderLinkTest, OpenCheckOnAnOpenConnectionIgnoresTheErrorText) {
  Plug("reader", kVendor, kProduct);
  bus_->Faults().createEventFails = true;
  link_.ResetReaderConnection();
  link_.OpenReader();
  // Clears the calls of the reset and the search, so an empty log proves that the check answered
  // from the handle alone.
  bus_->ClearLog();
  int lost = 0;
  EXPECT_TRUE(link_.EnsureReaderOpen([&] { ++lost; }));
  EXPECT_TRUE(bus_->Log().empty());
  EXPECT_EQ(lost, 0);
}

TEST_F(ReaderLinkTest, OpenCheckReopensAfterAClose) {
  Plug("reader", kVendor, kProduct);
  link_.ResetReaderConnection();
  link_.OpenReader();
  link_.CloseReader();
  // Drops the first search's wait; the single 1000 that follows belongs to the reopening.
  waits_.clear();
  int lost = 0;
  EXPECT_TRUE(link_.EnsureReaderOpen([&] { ++lost; }));
  EXPECT_TRUE(link_.IsOpen());
  EXPECT_EQ(waits_, (std::vector<double>{1000}));
  EXPECT_EQ(lost, 0);
}

TEST_F(ReaderLinkTest, OpenCheckReportsTheLostReaderOnce) {
  const auto place = Plug("reader", kVendor, kProduct);
  link_.ResetReaderConnection();
  link_.OpenReader();
  link_.CloseReader();
  // Unplugged only after the close, so the link finds out through the new search that the reader
  // is gone.
  bus_->SetPresent(place, false);
  int lost = 0;
  EXPECT_FALSE(link_.EnsureReaderOpen([&] { ++lost; }));
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(link_.IsOpen());
}

// The counterpart of the check on an already open connection: here the check itself opens the
// reader, and only then does the error text count.
TEST_F(ReaderLinkTest, OpenCheckRefusesWhenTheEventCouldNotBeCreated) {
  Plug("reader", kVendor, kProduct);
  bus_->Faults().createEventFails = true;
  link_.ResetReaderConnection();
  int lost = 0;
  EXPECT_FALSE(link_.EnsureReaderOpen([&] { ++lost; }));
  EXPECT_TRUE(link_.IsOpen());
  // The reader was found, so the callback for a lost one must not run although the result is
  // false.
  EXPECT_EQ(lost, 0);
}

TEST_F(ReaderLinkTest, ReaderUnpluggedDuringTheWaitIsNotOpened) {
  const auto place = Plug("reader", kVendor, kProduct);
  // The delay runs between reading the path and opening it, so the device disappears exactly in
  // that gap.
  ReaderLink racing{bus_, [&](double) { bus_->SetPresent(place, false); }, kVendor, kProduct};
  racing.OpenReader();
  EXPECT_FALSE(racing.IsOpen());
  // The device list was still open while the delay ran, so the failed search has to release it.
  EXPECT_EQ(bus_->OpenLists(), 0);
}

}  // namespace
}  // namespace readerlink
