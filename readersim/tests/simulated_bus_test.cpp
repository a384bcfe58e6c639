/*
 * Checks the simulated bus and its emulated reader as a pair, by making the calls a host program
 * would make. A device is listed, opened by path and asked for its identity, then sent feature
 * reports. What arrived is read directly from `sim.reader`, the same reader that answers behind
 * the bus.
 */
#include "readersim/simulated_bus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "build_config.h"
#include "readersim/tests/report_bytes.h"

namespace readersim {
namespace {

TEST(SimulatedBusTest, HoldsOneReaderThatAnswersThroughTheBus) {
  const SimulatedReaderBus sim = CreateSimulatedReaderBus();
  hidhost::SimHidBus& bus = *sim.bus;

  const auto list = bus.OpenDeviceList();
  ASSERT_EQ(bus.EnumerateInterface(list, 0), hidhost::EnumResult::Ok);
  // Index 1 ends the listing, which shows that there is exactly one device.
  EXPECT_EQ(bus.EnumerateInterface(list, 1), hidhost::EnumResult::NoMoreItems);
  EXPECT_EQ(bus.GetInterfacePath(list, 0), "sim:reader0");
  bus.DestroyDeviceList(list);

  const auto handle = bus.OpenPath("sim:reader0", hidhost::Access::ReadWrite);
  hidhost::HidAttributes attributes;
  ASSERT_TRUE(bus.GetAttributes(handle, attributes));
  EXPECT_EQ(attributes.VendorID, buildconfig::READER_VENDOR_ID);
  EXPECT_EQ(attributes.ProductID, buildconfig::READER_PRODUCT_ID);
  const auto preparsed = bus.GetPreparsedData(handle);
  hidhost::HidCaps caps;
  ASSERT_EQ(bus.GetCaps(preparsed, caps), hidhost::kHidpStatusSuccess);
  // The length includes the report ID in byte 0, and testing::Report builds buffers of this size.
  EXPECT_EQ(caps.FeatureReportByteLength, 131);

  ASSERT_TRUE(bus.SetFeature(handle, testing::Report({0x00, 0x40, 0x01, 0x02}, "ok")));
  EXPECT_EQ(sim.reader->CardText(1), "ok");

  bus.FreePreparsedData(preparsed);
  bus.CloseDevice(handle);
}

TEST(SimulatedBusTest, TheReaderTakesTheKeyboardFeedThroughTheBus) {
  const SimulatedReaderBus sim = CreateSimulatedReaderBus();
  hidhost::SimHidBus& bus = *sim.bus;
  // Feature-only access is enough for the feed, which arrives in nine-byte reports although the
  // announced feature length is 131.
  const auto handle = bus.OpenPath("sim:reader0", hidhost::Access::FeatureOnly);
  const testing::Bytes header{0x00, 0x40, 0x06, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00};
  const testing::Bytes data{0x00, 'a', 'b', 'c', 0x00, 0x00, 0x00, 0x00, 0x00};
  ASSERT_TRUE(bus.SetFeature(handle, header));
  ASSERT_TRUE(bus.SetFeature(handle, data));
  // Three announced bytes fit in one data report, so the feed is the header at index 0 and the
  // data at index 1.
  const auto& feed = sim.reader->Feed().LatestFeed();
  ASSERT_EQ(feed.size(), 2u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), feed[1].begin()));
  // The header's first bytes are those of a card text frame; it writes none.
  EXPECT_EQ(sim.reader->CardText(6), "");
  bus.CloseDevice(handle);
}

}  // namespace
}  // namespace readersim
