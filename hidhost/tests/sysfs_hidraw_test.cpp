#include "hidhost/sysfs_hidraw.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hidhost {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A fresh folder under the system's temporary folder, removed afterwards.
class SysfsHidrawTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sysfs_hidraw_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    class_dir_ = root_ / "class" / "hidraw";
    fs::create_directories(class_dir_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Entries of the real class folder are links into the device tree.
  void AddLinkedNode(const std::string& name) {
    const fs::path device = root_ / "devices" / name;
    fs::create_directories(device);
    fs::create_directory_symlink(device, class_dir_ / name);
  }

  fs::path root_;
  fs::path class_dir_;
};

TEST_F(SysfsHidrawTest, ListsHidrawNodesInNumericOrder) {
  for (const char* name : {"hidraw10", "hidraw2", "hidraw0", "hidraw9"}) {
    fs::create_directory(class_dir_ / name);
  }
  AddLinkedNode("hidraw1");
  EXPECT_EQ(ListHidrawNodes(class_dir_),
            (Names{"hidraw0", "hidraw1", "hidraw2", "hidraw9", "hidraw10"}));
}

TEST_F(SysfsHidrawTest, IgnoresEntriesThatAreNotHidrawNodes) {
  fs::create_directory(class_dir_ / "hidraw3");
  for (const char* name : {"hidraw", "hidrawx", "hidraw1a", "xhidraw4", "hidraw-5", "hidraw 6",
                           "event7", "hidraw99999999999999999999999"}) {
    fs::create_directory(class_dir_ / name);
  }
  std::ofstream(class_dir_ / "uevent") << "\n";
  EXPECT_EQ(ListHidrawNodes(class_dir_), Names{"hidraw3"});
}

TEST_F(SysfsHidrawTest, NoDevicesGiveAnEmptyList) {
  EXPECT_EQ(ListHidrawNodes(class_dir_), Names{});
  // Without the hidraw driver the class folder does not exist at all.
  EXPECT_EQ(ListHidrawNodes(root_ / "class" / "missing"), Names{});
}

TEST_F(SysfsHidrawTest, UnreadableClassFolderFails) {
  const fs::path not_a_folder = root_ / "file";
  std::ofstream(not_a_folder) << "x";
  EXPECT_EQ(ListHidrawNodes(not_a_folder), std::nullopt);
}

}  // namespace
}  // namespace hidhost
