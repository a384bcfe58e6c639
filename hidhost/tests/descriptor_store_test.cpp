#include "hidhost/descriptor_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace hidhost {
namespace {

using Bytes = std::vector<std::uint8_t>;

// clang-format off
// Vendor-defined reader: no report IDs, one 130-byte feature report.
const Bytes kVendorReaderDescriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,  // Usage Page (0xFF00), Usage (1), Application
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,  //   0 to 255, 8 bits
    0x96, 0x82, 0x00, 0x09, 0x02, 0xB1, 0x02,  //   130 of them, Feature
    0xC0,
};
// Cut inside its Report Count item.
const Bytes kDescriptorCutShort = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x96, 0x82};
// clang-format on

TEST(DescriptorStoreTest, CapsComeFromTheKeptDescriptorUntilItIsFreed) {
  DescriptorStore store;
  Bytes descriptor = kVendorReaderDescriptor;
  const PreparsedData data = store.Keep(descriptor);
  ASSERT_NE(data, kNoPreparsedData);
  // A copy: what the system handed over may go.
  descriptor.clear();

  HidCaps caps;
  ASSERT_EQ(store.Caps(data, caps), kHidpStatusSuccess);
  EXPECT_EQ(caps.UsagePage, 0xFF00);
  EXPECT_EQ(caps.Usage, 0x01);
  EXPECT_EQ(caps.FeatureReportByteLength, 131);
  EXPECT_EQ(caps.InputReportByteLength, 0);
  EXPECT_EQ(caps.OutputReportByteLength, 0);

  store.Free(data);
  HidCaps untouched;
  untouched.FeatureReportByteLength = 77;
  EXPECT_EQ(store.Caps(data, untouched), kHidpStatusInvalidPreparsedData);
  EXPECT_EQ(untouched.FeatureReportByteLength, 77);
}

TEST(DescriptorStoreTest, EachDescriptorHasAValueOfItsOwn) {
  DescriptorStore store;
  const PreparsedData reader = store.Keep(kVendorReaderDescriptor);
  const PreparsedData cut = store.Keep(kDescriptorCutShort);
  EXPECT_NE(reader, cut);
  HidCaps caps;
  caps.FeatureReportByteLength = 77;
  EXPECT_EQ(store.Caps(cut, caps), kHidpStatusInvalidPreparsedData);
  EXPECT_EQ(caps.FeatureReportByteLength, 77);
  EXPECT_EQ(store.Caps(reader, caps), kHidpStatusSuccess);
  EXPECT_EQ(caps.FeatureReportByteLength, 131);
}

TEST(DescriptorStoreTest, ValuesNotKeptHereAreInvalidAndFreeingThemDoesNothing) {
  DescriptorStore store;
  const PreparsedData kept = store.Keep(kVendorReaderDescriptor);
  store.Free(PreparsedData{12345});
  store.Free(kNoPreparsedData);
  HidCaps caps;
  EXPECT_EQ(store.Caps(PreparsedData{12345}, caps), kHidpStatusInvalidPreparsedData);
  EXPECT_EQ(store.Caps(kNoPreparsedData, caps), kHidpStatusInvalidPreparsedData);
  EXPECT_EQ(store.Caps(kept, caps), kHidpStatusSuccess);
}

}  // namespace
}  // namespace hidhost
