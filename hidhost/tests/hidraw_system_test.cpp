// The backend on the real system calls, against what this machine has:
// missing paths and ordinary files standing in for device nodes.

#include <errno.h>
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

// The hold of a node is an flock on a descriptor of its own: a second holder, in another host of
// this process as in another process, finds it busy until the first lets go, and the holder's own
// opens and closes of the node do not end it.
TEST_F(HidrawSystemTest, AHeldNodeIsBusyForEveryOtherHolderUntilUnlocked) {
  const fs::path node = root_ / "hidraw7";
  std::ofstream(node) << "";
  HidrawHost other{"/nonexistent/class/hidraw", "/nonexistent/dev"};

  DeviceLock first = kNoDeviceLock;
  ASSERT_EQ(host_.LockDevice(node.string(), first), LockResult::Held);
  const DeviceHandle handle = host_.OpenPath(node.string(), Access::ReadWrite);
  ASSERT_NE(handle, kInvalidHandle);
  EXPECT_TRUE(host_.CloseDevice(handle));

  DeviceLock second = kNoDeviceLock;
  EXPECT_EQ(other.LockDevice(node.string(), second), LockResult::Busy);
  EXPECT_EQ(second, kNoDeviceLock);
  EXPECT_EQ(host_.LockDevice(node.string(), second), LockResult::Busy);

  host_.UnlockDevice(first);
  EXPECT_EQ(other.LockDevice(node.string(), second), LockResult::Held);
  other.UnlockDevice(second);
}

// The reasons are the system's own: its errno and its text for it.
TEST_F(HidrawSystemTest, FailuresGiveTheSystemsReason) {
  EXPECT_EQ(host_.OpenPath((root_ / "hidraw0").string(), Access::ReadWrite), kInvalidHandle);
  EXPECT_EQ(host_.LastError(), (SystemReason{ENOENT, "No such file or directory"}));

  const fs::path file = root_ / "not_a_device";
  std::ofstream(file) << "plain text";
  const DeviceHandle handle = host_.OpenPath(file.string(), Access::ReadWrite);
  ASSERT_NE(handle, kInvalidHandle);
  EXPECT_EQ(host_.LastError(), std::nullopt);
  std::vector<std::uint8_t> report(9, 0x00);
  EXPECT_FALSE(host_.SetFeature(handle, report));
  EXPECT_EQ(host_.LastError(), (SystemReason{ENOTTY, "Inappropriate ioctl for device"}));
  EXPECT_TRUE(host_.CloseDevice(handle));
  EXPECT_EQ(host_.LastError(), std::nullopt);
}

TEST_F(HidrawSystemTest, AMissingNodeCannotBeHeld) {
  DeviceLock lock = kNoDeviceLock;
  EXPECT_EQ(host_.LockDevice((root_ / "hidraw9").string(), lock), LockResult::Failed);
  EXPECT_EQ(lock, kNoDeviceLock);
}

}  // namespace
}  // namespace hidhost
