// The backend on the real system calls, against what this machine has:
// missing paths and ordinary files standing in for device nodes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hidhost/hidraw_host.h"

namespace hidhost {
namespace {

namespace fs = std::filesystem;

class HidrawSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hidraw_system_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  HidrawHost host_{"/nonexistent/class/hidraw", "/nonexistent/dev"};
};

TEST_F(HidrawSystemTest, OpeningAMissingPathFails) {
  const std::string missing = (root_ / "hidraw0").string();
  EXPECT_EQ(host_.OpenPath(missing, Access::ReadWrite), kInvalidHandle);
  EXPECT_EQ(host_.OpenPath(missing, Access::QueryOnly), kInvalidHandle);
}

TEST_F(HidrawSystemTest, HidCallsOnAnOrdinaryFileFailCleanly) {
  const fs::path file = root_ / "not_a_device";
  std::ofstream(file) << "plain text";
  for (const Access access : {Access::ReadWrite, Access::QueryOnly}) {
    const DeviceHandle handle = host_.OpenPath(file.string(), access);
    ASSERT_NE(handle, kInvalidHandle);
    HidAttributes attributes;
    EXPECT_FALSE(host_.GetAttributes(handle, attributes));
    EXPECT_EQ(host_.GetPreparsedData(handle), kNoPreparsedData);
    std::vector<std::uint8_t> report(9, 0x00);
    EXPECT_FALSE(host_.SetFeature(handle, report));
    EXPECT_FALSE(host_.GetFeature(handle, report));
    EXPECT_TRUE(host_.CloseDevice(handle));
    EXPECT_FALSE(host_.CloseDevice(handle));
  }
  std::ifstream in(file);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "plain text");
}

TEST_F(HidrawSystemTest, MissingClassFolderListsNoDevices) {
  const DeviceListHandle list = host_.OpenDeviceList();
  ASSERT_NE(list, kInvalidDeviceList);
  EXPECT_EQ(host_.EnumerateInterface(list, 0), EnumResult::NoMoreItems);
  host_.DestroyDeviceList(list);
}

}  // namespace
}  // namespace hidhost
