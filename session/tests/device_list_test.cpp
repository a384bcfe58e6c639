/*
 * Checks how ListHidInterfaces describes the interfaces of a simulated bus, both when calls
 * succeed and when chosen ones fail. Each test adds devices, sets faults by the place AddDevice
 * returned, lists once and compares the entries with the order in which the devices were added. An
 * interface that cannot be opened or fully read still has to appear, with the missing parts left
 * empty. Tests that add devices also check that lists, handles and preparsed data were given back.
 */
#include "session/device_list.h"

#include <gtest/gtest.h>

#include "build_config.h"
#include "hidhost/sim_bus.h"
#include "testsupport/recording_sim_device.h"

namespace session {
namespace {

constexpr std::uint16_t kReaderVendor = buildconfig::READER_VENDOR_ID;
constexpr std::uint16_t kReaderProduct = buildconfig::READER_PRODUCT_ID;

// Returns the device's place on the bus, which DeviceFaults takes to make that one device fail.
// Faults can therefore be set in the same statement that adds the device.
std::size_t AddDevice(hidhost::SimHidBus& bus, const std::string& path, std::uint16_t vendor,
                      std::uint16_t product, std::uint16_t version, std::uint16_t featureLength) {
  hidhost::SimDeviceConfig config;
  config.path = path;
  config.attributes = {12, vendor, product, version};
  config.caps.FeatureReportByteLength = featureLength;
  config.device = std::make_shared<testsupport::RecordingSimDevice>();
  return bus.AddDevice(std::move(config));
}

// Counts what the bus has handed out and not got back. A listing that returned early on a fault
// without closing something would leave one of these above zero.
void ExpectNothingHeld(const hidhost::SimHidBus& bus) {
  EXPECT_EQ(bus.OpenLists(), 0);
  EXPECT_EQ(bus.OpenHandles(), 0);
  EXPECT_EQ(bus.HeldPreparsedData(), 0);
}

// An empty bus is a successful listing: neither failure flag is set, so callers can tell "nothing
// attached" from "could not look".
TEST(DeviceListTest, AnEmptyBusGivesAnEmptyList) {
  hidhost::SimHidBus bus;
  const HidInterfaceList list = ListHidInterfaces(bus, kReaderVendor, kReaderProduct);
  EXPECT_TRUE(list.interfaces.empty());
  EXPECT_FALSE(list.listFailed);
  EXPECT_FALSE(list.enumerationFailed);
  EXPECT_EQ(list.unreadablePaths, 0);
}

TEST(DeviceListTest, EveryInterfaceIsListedInOrderWithWhatCouldBeReadAndTheReaderMarked) {
  hidhost::SimHidBus bus;
  AddDevice(bus, "/dev/hidraw0", 0x1234, 0x5678, 0x0203, 0);
  AddDevice(bus, "/dev/hidraw1", kReaderVendor, kReaderProduct, 0x0100, 131);
  bus.DeviceFaults(AddDevice(bus, "/dev/hidraw2", 1, 2, 3, 4)).openFails = true;
  // This device is counted in unreadablePaths and gets no entry, so later devices sit one index
  // lower: hidraw4 is interfaces[3] and hidraw6 is interfaces[5].
  bus.DeviceFaults(AddDevice(bus, "/dev/hidraw3", 1, 2, 3, 4)).pathUnreadable = true;
  bus.DeviceFaults(AddDevice(bus, "/dev/hidraw4", kReaderVendor, kReaderProduct, 1, 131)).capsFail =
      true;
  const auto noAttributesPlace =
      AddDevice(bus, "/dev/hidraw5", kReaderVendor, kReaderProduct, 1, 131);
  // Both faults are needed. With only the attributes failing, the identity the system gives
  // without an open could still mark the entry as the reader.
  bus.DeviceFaults(noAttributesPlace).attributesFail = true;
  bus.DeviceFaults(noAttributesPlace).identityHidden = true;
  bus.DeviceFaults(AddDevice(bus, "/dev/hidraw6", 7, 8, 9, 65)).onlyQueryOnly = true;

  const HidInterfaceList list = ListHidInterfaces(bus, kReaderVendor, kReaderProduct);

  // Seven devices less the one without a readable path. It is an ASSERT because the checks below
  // index up to 5.
  ASSERT_EQ(list.interfaces.size(), 6u);
  EXPECT_EQ(list.unreadablePaths, 1);
  EXPECT_FALSE(list.enumerationFailed);

  const HidInterfaceEntry& other = list.interfaces[0];
  EXPECT_EQ(other.path, "/dev/hidraw0");
  ASSERT_TRUE(other.attributes.has_value());
  EXPECT_EQ(other.attributes->VendorID, 0x1234);
  EXPECT_EQ(other.attributes->ProductID, 0x5678);
  EXPECT_EQ(other.attributes->VersionNumber, 0x0203);
  // A length of 0 that was read differs from a length that could not be read, which is an empty
  // optional as for hidraw4 below.
  EXPECT_EQ(other.featureReportLength, std::optional<std::uint16_t>(0));
  EXPECT_FALSE(other.isReader);

  const HidInterfaceEntry& reader = list.interfaces[1];
  EXPECT_TRUE(reader.opened);
  EXPECT_EQ(reader.featureReportLength, std::optional<std::uint16_t>(131));
  EXPECT_TRUE(reader.isReader);

  const HidInterfaceEntry& closed = list.interfaces[2];
  EXPECT_EQ(closed.path, "/dev/hidraw2");
  EXPECT_FALSE(closed.opened);
  EXPECT_FALSE(closed.attributes.has_value());
  EXPECT_FALSE(closed.isReader);

  const HidInterfaceEntry& noCaps = list.interfaces[3];
  EXPECT_EQ(noCaps.path, "/dev/hidraw4");
  // The vendor and product decide this mark, so failing caps cost the entry its length but not its
  // recognition.
  EXPECT_TRUE(noCaps.isReader);
  EXPECT_FALSE(noCaps.featureReportLength.has_value());

  const HidInterfaceEntry& noAttributes = list.interfaces[4];
  EXPECT_TRUE(noAttributes.opened);
  EXPECT_FALSE(noAttributes.attributes.has_value());
  EXPECT_FALSE(noAttributes.isReader);

  // A device that only allows query-only opens is still examined in full.
  EXPECT_EQ(list.interfaces[5].featureReportLength, std::optional<std::uint16_t>(65));

  ExpectNothingHeld(bus);
  // Listing must not exchange feature reports with any device, since it also opens interfaces that
  // are not the reader.
  EXPECT_EQ(bus.CountCalls("SetFeature"), 0);
  EXPECT_EQ(bus.CountCalls("GetFeature"), 0);
}

TEST(DeviceListTest, TheReaderIsKnownWithoutAnOpenAndEachAccessIsListed) {
  hidhost::SimHidBus bus;
  bus.DeviceFaults(AddDevice(bus, "/dev/hidraw0", kReaderVendor, kReaderProduct, 1, 131))
      .permissionDenied = true;
  // A read-only node still opens for the listing, so the restriction shows in access and not in
  // opened.
  bus.DeviceFaults(AddDevice(bus, "/dev/hidraw1", kReaderVendor, kReaderProduct, 1, 131))
      .readOnlyNode = true;
  AddDevice(bus, "/dev/hidraw2", 0x1234, 0x5678, 1, 8);
  const auto hidden = AddDevice(bus, "/dev/hidraw3", kReaderVendor, kReaderProduct, 1, 131);
  bus.DeviceFaults(hidden).permissionDenied = true;
  bus.DeviceFaults(hidden).identityHidden = true;

  const HidInterfaceList list = ListHidInterfaces(bus, kReaderVendor, kReaderProduct);
  ASSERT_EQ(list.interfaces.size(), 4u);

  const HidInterfaceEntry& denied = list.interfaces[0];
  EXPECT_FALSE(denied.opened);
  // Attributes need an open handle. The vendor checked below comes from identity, which is
  // available without one, and that is enough to set isReader.
  EXPECT_FALSE(denied.attributes.has_value());
  ASSERT_TRUE(denied.identity.has_value());
  EXPECT_EQ(denied.identity->vendorId, kReaderVendor);
  EXPECT_EQ(denied.access, hidhost::NodeAccess::None);
  EXPECT_TRUE(denied.isReader);

  const HidInterfaceEntry& readOnly = list.interfaces[1];
  EXPECT_TRUE(readOnly.opened);
  EXPECT_EQ(readOnly.access, hidhost::NodeAccess::ReadOnly);
  EXPECT_TRUE(readOnly.isReader);

  EXPECT_EQ(list.interfaces[2].access, hidhost::NodeAccess::ReadWrite);
  EXPECT_FALSE(list.interfaces[2].isReader);

  // Not opened and not told: nobody can say it is the reader.
  EXPECT_FALSE(list.interfaces[3].isReader);
  EXPECT_EQ(list.interfaces[3].access, hidhost::NodeAccess::None);
  ExpectNothingHeld(bus);
}

// Two kinds of failure are kept apart: no device list at all, and a list that breaks off partway.
TEST(DeviceListTest, ListingFailuresAreReported) {
  hidhost::SimHidBus noList;
  noList.Faults().deviceListFails = true;
  AddDevice(noList, "/dev/hidraw0", 1, 2, 3, 4);
  const HidInterfaceList none = ListHidInterfaces(noList, kReaderVendor, kReaderProduct);
  EXPECT_TRUE(none.listFailed);
  EXPECT_TRUE(none.interfaces.empty());

  hidhost::SimHidBus broken;
  AddDevice(broken, "/dev/hidraw0", 1, 2, 3, 4);
  AddDevice(broken, "/dev/hidraw1", 1, 2, 3, 4);
  // Positions count from 0, so 1 breaks the listing at the second device and hidraw0, already
  // examined, stays in the result.
  broken.Faults().enumerationFailsAt = {1};
  const HidInterfaceList some = ListHidInterfaces(broken, kReaderVendor, kReaderProduct);
  EXPECT_TRUE(some.enumerationFailed);
  ASSERT_EQ(some.interfaces.size(), 1u);
  EXPECT_EQ(some.interfaces[0].path, "/dev/hidraw0");
  // The device list was opened before the enumeration broke, so it has to be closed on this path
  // too.
  ExpectNothingHeld(broken);
}

}  // namespace
}  // namespace session
