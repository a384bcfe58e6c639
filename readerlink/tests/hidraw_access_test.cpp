// The search on the hidraw backend for a user who may open the reader's node read-write, only
// read it, or not open it at all: sysfs (a folder of the test's own) names the reader, a
// stand-in kernel plays the node's permissions.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hidhost/hidraw_host.h"
#include "readerlink/reader_connection.h"

namespace readerlink {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kNodeVendor = 0x1209;
constexpr std::uint16_t kNodeProduct = 0x0001;

// Vendor page, no report IDs, 130 feature bytes: feature reports of 131 bytes.
const std::vector<std::uint8_t> kDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15,
                                               0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x96, 0x82,
                                               0x00, 0x09, 0x02, 0xB1, 0x02, 0xC0};

// What this user may do with the node; Open and Access both answer from it.
enum class Mode { ReadWrite, ReadOnly, None };

// Shared with the test, which still reads it after the host and the kernel object it owns are
// destroyed.
struct KernelState {
  Mode mode = Mode::ReadWrite;
  std::set<int> open;
  // Holds refused attempts as well, so the test can count the tries and not just the successes.
  std::vector<int> openFlags;
  int features = 0;
  // Rises with each successful open, so no descriptor number is reused within a case and a stale
  // one cannot pass for a live one.
  int nextFd = 30;
};

// One node whose permissions this user meets; every ioctl works on any descriptor, as hidraw's.
class PermissionKernel : public hidhost::HidrawKernel {
 public:
  explicit PermissionKernel(std::shared_ptr<KernelState> state) : state_(std::move(state)) {}

  int Open(const std::string&, int flags) override {
    state_->openFlags.push_back(flags);
    // The mask removes O_CLOEXEC and similar flags, so only the access mode counts. Under ReadOnly
    // a read-write open fails with EACCES and a following O_RDONLY open succeeds.
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (state_->mode == Mode::None || (writing && state_->mode == Mode::ReadOnly)) {
      return Fail(EACCES);
    }
    state_->open.insert(state_->nextFd);
    return state_->nextFd++;
  }
  // erase returns 1 only for a descriptor that is still open, so closing one twice fails with
  // EBADF.
  int Close(int fd) override { return state_->open.erase(fd) == 1 ? 0 : Fail(EBADF); }
  int GetRawInfo(int, hidraw_devinfo& info) override {
    info.bustype = 3;
    // The kernel's structure keeps the ids as signed 16-bit values, hence the casts.
    info.vendor = static_cast<std::int16_t>(kNodeVendor);
    info.product = static_cast<std::int16_t>(kNodeProduct);
    return 0;
  }
  int GetDescriptorSize(int, int& size) override {
    size = static_cast<int>(kDescriptor.size());
    return 0;
  }
  int GetDescriptor(int, hidraw_report_descriptor& descriptor) override {
    std::copy(kDescriptor.begin(), kDescriptor.end(), descriptor.value);
    return 0;
  }
  int SetFeature(int, std::span<const std::uint8_t> report) override {
    ++state_->features;
    return static_cast<int>(report.size());
  }
  int GetFeature(int, std::span<std::uint8_t> report) override {
    ++state_->features;
    return static_cast<int>(report.size());
  }
  // Applies the same rule as Open, so the access reported for the node agrees with what opening it
  // would do.
  int Access(const std::string&, int mode) override {
    const bool writing = (mode & W_OK) != 0;
    if (state_->mode == Mode::None || (writing && state_->mode == Mode::ReadOnly)) {
      return Fail(EACCES);
    }
    return 0;
  }

 private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  std::shared_ptr<KernelState> state_;
};

// Gives each test its own folder with one hidraw0 entry and removes it afterwards. No node is
// created under dev, because PermissionKernel ignores the path it is given.
class HidrawAccessTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hidraw_access_test.XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the real folder name is read back from
    // pattern afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    const fs::path device = root_ / "sys" / "class" / "hidraw" / "hidraw0" / "device";
    fs::create_directories(device);
    // Bus 3, vendor 0x1209 and product 0x0001 are the numbers GetRawInfo also reports. They let
    // the search recognise the reader when no open succeeds, as in the last case.
    std::ofstream(device / "uevent") << "HID_ID=0003:00001209:00000001\nHID_NAME=Reader\n";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

// Runs one search per permission mode and checks which opens were tried, whether reports pass and
// what is remembered about an unusable reader.
TEST_F(HidrawAccessTest, TheNodesPermissionsDecideBetweenUsingTheReaderAndNamingIt) {
  struct Case {
    const char* name;
    Mode mode;
    bool used;
    // Expected O_RDONLY attempts, refused ones included. It is 0 when the read-write open succeeds
    // and 1 when the search had to fall back.
    int readOnlyOpens;
  };
  const Case cases[] = {
      {"read-write", Mode::ReadWrite, true, 0},
      {"read-only (0644)", Mode::ReadOnly, true, 1},
      {"none (0600 root)", Mode::None, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<KernelState>();
    state->mode = c.mode;
    int waits = 0;
    {
      auto host =
          std::make_shared<hidhost::HidrawHost>(root_ / "sys" / "class" / "hidraw", root_ / "dev",
                                                std::make_unique<PermissionKernel>(state));
      ReaderLink link{host, [&](double) { ++waits; }, kNodeVendor, kNodeProduct};
      link.ResetReaderConnection();
      link.OpenReader();
      EXPECT_EQ(link.IsOpen(), c.used);
      EXPECT_EQ(std::count(state->openFlags.begin(), state->openFlags.end(), O_RDONLY | O_CLOEXEC),
                c.readOnlyOpens);
      if (c.used) {
        EXPECT_EQ(link.Inaccessible(), std::nullopt);
        std::vector<std::uint8_t> report(131, 0);
        // Both requests must also pass on the read-only descriptor, which is what makes that node
        // usable. Each adds one to features, giving 2.
        EXPECT_TRUE(link.SetFeature(report));
        EXPECT_TRUE(link.GetFeature(report));
        EXPECT_EQ(state->features, 2);
      } else {
        ASSERT_TRUE(link.Inaccessible());
        EXPECT_EQ(link.Inaccessible()->path, (root_ / "dev" / "hidraw0").string());
        EXPECT_EQ(link.Inaccessible()->problem, AccessProblem::OpenRefused);
        EXPECT_EQ(link.Inaccessible()->nodeAccess, hidhost::NodeAccess::None);
        // Checked while the link is still alive, so it is the search that left nothing open and
        // not the destructor.
        EXPECT_TRUE(state->open.empty());
      }
      // One wait covers both opens of the node; the fallback follows without a second delay.
      EXPECT_EQ(waits, 1);
    }
    // Nothing stays open once the link and the host are gone.
    EXPECT_TRUE(state->open.empty());
  }
}

}  // namespace
}  // namespace readerlink
