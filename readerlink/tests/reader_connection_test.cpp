#include "readerlink/reader_connection.h"

#include <gtest/gtest.h>

#include <memory>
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
  std::size_t Plug(const std::string& path, std::uint16_t vendor, std::uint16_t product,
                   std::uint16_t featureLength = 131) {
    SimDeviceConfig config;
    config.path = path;
    config.attributes = {0, vendor, product, 0x0100};
    config.caps.FeatureReportByteLength = featureLength;
    config.device = std::make_shared<testsupport::RecordingSimDevice>();
    return bus->AddDevice(config);
  }

  std::vector<std::string> Opened() const {
    std::vector<std::string> paths;
    for (const auto& call : bus->Log()) {
      if (call.name.rfind("OpenPath", 0) == 0) paths.push_back(call.name + " " + call.path);
    }
    return paths;
  }

  std::shared_ptr<SimHidBus> bus = std::make_shared<SimHidBus>();
  std::vector<double> waits;
  ReaderLink link{bus, [this](double ms) { waits.push_back(ms); }, kVendor, kProduct};
};

TEST_F(ReaderLinkTest, NoInterfaceAtAllLeavesItClosedAndReleasesTheList) {
  link.ResetReaderConnection();
  link.OpenReader();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(bus->OpenLists(), 0);
  EXPECT_EQ(bus->CountCalls("DestroyDeviceList"), 1);
  EXPECT_TRUE(waits.empty());
}

TEST_F(ReaderLinkTest, DeviceListFailureReturnsAtOnce) {
  Plug("reader", kVendor, kProduct);
  bus->Faults().deviceListFails = true;
  link.OpenReader();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(bus->CountCalls("EnumerateInterface"), 0);
  EXPECT_TRUE(waits.empty());
}

TEST_F(ReaderLinkTest, OtherProductIsExaminedClosedAndTheSearchGoesOn) {
  Plug("other", kVendor, 0x0002);
  Plug("reader", kVendor, kProduct);
  link.ResetReaderConnection();
  link.OpenReader();
  ASSERT_TRUE(link.IsOpen());
  EXPECT_EQ(Opened(), (std::vector<std::string>{"OpenPath other", "OpenPath reader"}));
  EXPECT_EQ(link.Connection().DeviceAttributes.ProductID, kProduct);
  EXPECT_EQ(link.Connection().DeviceAttributes.Size, 12u);
  EXPECT_EQ(bus->OpenHandles(), 1);
  EXPECT_EQ(bus->HeldPreparsedData(), 1);
  EXPECT_EQ(bus->OpenLists(), 0);
  EXPECT_EQ(waits, (std::vector<double>{1000, 1000}));
}

TEST_F(ReaderLinkTest, IdentifiersAreComparedAsUnsigned16Bit) {
  Plug("high", 0xFFFF, 0x8000);
  ReaderLink highLink{bus, [](double) {}, 0xFFFF, 0x8000};
  highLink.OpenReader();
  EXPECT_TRUE(highLink.IsOpen());
}

TEST_F(ReaderLinkTest, FirstMatchingInterfaceWhoseCapsCanBeReadIsChosen) {
  const auto broken = Plug("first", kVendor, kProduct);
  Plug("second", kVendor, kProduct, 64);
  Plug("third", kVendor, kProduct, 99);
  bus->DeviceFaults(broken).capsFail = true;
  link.OpenReader();
  ASSERT_TRUE(link.IsOpen());
  EXPECT_EQ(link.FeatureReportLength(), 64);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"OpenPath first", "OpenPath second"}));
  // The rejected interface's handle and preparsed data were released.
  EXPECT_EQ(bus->OpenHandles(), 1);
  EXPECT_EQ(bus->HeldPreparsedData(), 1);
}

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
    SimDeviceConfig config{"bad", {0, kVendor, kProduct, 0}, {}, nullptr};
    config.caps.FeatureReportByteLength = 131;
    c.arm(localBus->DeviceFaults(localBus->AddDevice(config)));
    config.path = "good";
    localBus->AddDevice(config);
    ReaderLink localLink{localBus, [](double) {}, kVendor, kProduct};
    localLink.OpenReader();
    EXPECT_TRUE(localLink.IsOpen());
    localLink.CloseReader();
    EXPECT_EQ(localBus->OpenHandles(), 0);
    EXPECT_EQ(localBus->HeldPreparsedData(), 0);
  }
}

TEST_F(ReaderLinkTest, OneWaitPerInterfaceWhosePathCouldBeRead) {
  Plug("other1", 0x0001, 0x0001);
  const auto hidden = Plug("hidden", 0x0002, 0x0002);
  Plug("other2", 0x0003, 0x0003);
  bus->DeviceFaults(hidden).pathUnreadable = true;
  link.OpenReader();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(waits, (std::vector<double>{1000, 1000}));
  EXPECT_EQ(Opened(), (std::vector<std::string>{"OpenPath other1", "OpenPath other2"}));
}

TEST_F(ReaderLinkTest, EnumerationFailureEndsTheSearch) {
  Plug("other", 0x0001, 0x0001);
  Plug("reader", kVendor, kProduct);
  bus->Faults().enumerationFailsAt = {1};
  link.OpenReader();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(bus->OpenLists(), 0);
  EXPECT_EQ(bus->OpenHandles(), 0);
}

TEST_F(ReaderLinkTest, AReaderThatCannotBeUsedIsPassedOverAndNamed) {
  struct Case {
    const char* name;
    void (*arm)(hidhost::SimDeviceFaults&);
    AccessProblem problem;
    std::optional<hidhost::NodeAccess> nodeAccess;
    std::vector<std::string> opened;
  };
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
    bus = std::make_shared<SimHidBus>();
    waits.clear();
    ReaderLink caseLink{bus, [this](double ms) { waits.push_back(ms); }, kVendor, kProduct};
    Plug("other", 0x0001, 0x0002);
    c.arm(bus->DeviceFaults(Plug("reader", kVendor, kProduct)));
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
    EXPECT_EQ(waits, (std::vector<double>{1000, 1000}));
    EXPECT_EQ(bus->OpenHandles(), 0);
    EXPECT_EQ(bus->HeldPreparsedData(), 0);
    EXPECT_EQ(bus->OpenLists(), 0);

    int lost = 0;
    EXPECT_FALSE(caseLink.EnsureReaderOpen([&] { ++lost; }));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(waits.size(), 4u);
    EXPECT_EQ(bus->CountCalls("SetFeature") + bus->CountCalls("GetFeature"), 0);
  }
}

TEST_F(ReaderLinkTest, AReadOnlyNodeThatCarriesReportsIsTheReader) {
  bus->DeviceFaults(Plug("reader", kVendor, kProduct)).readOnlyNode = true;
  link.OpenReader();
  ASSERT_TRUE(link.IsOpen());
  EXPECT_EQ(link.Inaccessible(), std::nullopt);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"OpenPath reader", "OpenPathQueryOnly reader"}));
  std::vector<std::uint8_t> report(131, 0);
  EXPECT_TRUE(link.SetFeature(report));
  EXPECT_TRUE(link.GetFeature(report));
}

TEST_F(ReaderLinkTest, NothingIsNamedUnlessTheSystemSaysItIsTheReader) {
  // Another product that cannot be opened, and a reader whose identity is only known by opening.
  bus->DeviceFaults(Plug("other", kVendor, 0x0002)).permissionDenied = true;
  const auto reader = Plug("reader", kVendor, kProduct);
  bus->DeviceFaults(reader).permissionDenied = true;
  bus->DeviceFaults(reader).identityHidden = true;
  link.OpenReader();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(link.Inaccessible(), std::nullopt);
}

TEST_F(ReaderLinkTest, AUsableReaderAfterAnUnusableOneIsChosenAndTheLaterSearchForgetsIt) {
  const auto first = Plug("first", kVendor, kProduct);
  bus->DeviceFaults(first).permissionDenied = true;
  Plug("second", kVendor, kProduct);
  link.OpenReader();
  ASSERT_TRUE(link.IsOpen());
  EXPECT_EQ(link.Connection().DeviceAttributes.ProductID, kProduct);
  EXPECT_EQ(link.Inaccessible(), std::nullopt);

  link.CloseReader();
  link.RestrictToPath("first");
  link.OpenReader();
  ASSERT_TRUE(link.Inaccessible());
  EXPECT_EQ(link.Inaccessible()->path, "first");

  bus->DeviceFaults(first).permissionDenied = false;
  link.OpenReader();
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(link.Inaccessible(), std::nullopt);
}

TEST_F(ReaderLinkTest, FeatureLengthZeroStaysOpen) {
  Plug("reader", kVendor, kProduct, 0);
  link.OpenReader();
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(link.FeatureReportLength(), 0);
}

TEST_F(ReaderLinkTest, CloseKeepsTheCapabilitiesOfTheLastReader) {
  Plug("reader", kVendor, kProduct, 131);
  link.OpenReader();
  link.CloseReader();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(link.FeatureReportLength(), 131);
  EXPECT_EQ(bus->OpenHandles(), 0);
  EXPECT_EQ(bus->HeldPreparsedData(), 0);
  // A reset keeps them too.
  link.ResetReaderConnection();
  EXPECT_EQ(link.FeatureReportLength(), 131);
}

TEST_F(ReaderLinkTest, RepeatedResetsHoldAtMostOneOfEach) {
  Plug("reader", kVendor, kProduct);
  for (int round = 0; round < 3; ++round) {
    link.ResetReaderConnection();
    link.OpenReader();
    EXPECT_EQ(bus->OpenHandles(), 1);
    EXPECT_EQ(bus->HeldPreparsedData(), 1);
    EXPECT_EQ(bus->OpenEvents(), 1);
  }
  link.ResetReaderConnection();
  EXPECT_EQ(bus->OpenHandles(), 0);
  EXPECT_EQ(bus->HeldPreparsedData(), 0);
  EXPECT_EQ(bus->OpenEvents(), 1);
}

TEST_F(ReaderLinkTest, DestructionReleasesEverything) {
  Plug("reader", kVendor, kProduct);
  {
    ReaderLink scoped{bus, [](double) {}, kVendor, kProduct};
    scoped.ResetReaderConnection();
    scoped.OpenReader();
    ASSERT_TRUE(scoped.IsOpen());
  }
  EXPECT_EQ(bus->OpenHandles(), 0);
  EXPECT_EQ(bus->HeldPreparsedData(), 0);
  EXPECT_EQ(bus->OpenEvents(), 0);
}

TEST_F(ReaderLinkTest, CreateEventFailureSetsTheErrorText) {
  bus->Faults().createEventFails = true;
  link.ResetReaderConnection();
  EXPECT_EQ(link.Connection().ErrorText, "CreateEvent Failed");
  bus->Faults().createEventFails = false;
  link.ResetReaderConnection();
  EXPECT_EQ(link.Connection().ErrorText, "");
}

TEST_F(ReaderLinkTest, OpenCheckOnAnOpenConnectionIgnoresTheErrorText) {
  Plug("reader", kVendor, kProduct);
  bus->Faults().createEventFails = true;
  link.ResetReaderConnection();
  link.OpenReader();
  bus->ClearLog();
  int lost = 0;
  EXPECT_TRUE(link.EnsureReaderOpen([&] { ++lost; }));
  EXPECT_TRUE(bus->Log().empty());
  EXPECT_EQ(lost, 0);
}

TEST_F(ReaderLinkTest, OpenCheckReopensAfterAClose) {
  Plug("reader", kVendor, kProduct);
  link.ResetReaderConnection();
  link.OpenReader();
  link.CloseReader();
  waits.clear();
  int lost = 0;
  EXPECT_TRUE(link.EnsureReaderOpen([&] { ++lost; }));
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(waits, (std::vector<double>{1000}));
  EXPECT_EQ(lost, 0);
}

TEST_F(ReaderLinkTest, OpenCheckReportsTheLostReaderOnce) {
  const auto place = Plug("reader", kVendor, kProduct);
  link.ResetReaderConnection();
  link.OpenReader();
  link.CloseReader();
  bus->SetPresent(place, false);
  int lost = 0;
  EXPECT_FALSE(link.EnsureReaderOpen([&] { ++lost; }));
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(ReaderLinkTest, OpenCheckRefusesWhenTheEventCouldNotBeCreated) {
  Plug("reader", kVendor, kProduct);
  bus->Faults().createEventFails = true;
  link.ResetReaderConnection();
  int lost = 0;
  EXPECT_FALSE(link.EnsureReaderOpen([&] { ++lost; }));
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(lost, 0);
}

TEST_F(ReaderLinkTest, ReaderUnpluggedDuringTheWaitIsNotOpened) {
  const auto place = Plug("reader", kVendor, kProduct);
  ReaderLink racing{bus, [&](double) { bus->SetPresent(place, false); }, kVendor, kProduct};
  racing.OpenReader();
  EXPECT_FALSE(racing.IsOpen());
  EXPECT_EQ(bus->OpenLists(), 0);
}

}  // namespace
}  // namespace readerlink
