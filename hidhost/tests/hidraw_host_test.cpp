// The backend's rules on top of the kernel calls, with a stand-in kernel
// that plays hidraw nodes this machine does not have.

#include "hidhost/hidraw_host.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hidhost {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct FakeNode {
  hidraw_devinfo info{};
  Bytes descriptor;
  int descriptor_size = -1;  // what HIDIOCGRDESCSIZE reports; -1: the descriptor's size
  Bytes answer;              // bytes a get-feature delivers
  int feature_result = -1;   // byte count the feature ioctls return; -1: all asked
  int error = 0;             // errno every ioctl fails with (ENODEV once unplugged)
  int open_errno = 0;        // errno every open fails with (0: opens)
  int flock_errno = 0;       // errno every flock fails with (0: locks)
};

// What the stand-in kernel saw; shared with the test, which outlives the host.
struct KernelState {
  std::map<std::string, FakeNode> nodes;
  // Open adds an entry and Close erases it, so whatever is left here is a descriptor the host
  // still holds.
  std::map<int, std::string> open;  // fd -> path
  // Flags of each attempt, failed ones included; an empty vector therefore proves that no open was
  // tried.
  std::vector<int> open_flags;
  std::vector<int> closed;
  std::vector<Bytes> set_reports;
  int get_calls = 0;
  int descriptor_calls = 0;
  // Only counts up, so the number of a closed descriptor is not handed out again and a stale
  // handle stays recognisable.
  int next_fd = 40;
  std::map<int, int> access_errno;  // permission check mode -> errno it fails with (0: allowed)
  std::vector<std::string> access_checks;
  std::vector<std::chrono::milliseconds> pauses;
  std::function<void()> on_pause;  // the world moving on while the host waits
};

class FakeKernel : public HidrawKernel {
 public:
  explicit FakeKernel(std::shared_ptr<KernelState> state) : state_(std::move(state)) {}

  int Open(const std::string& path, int flags) override {
    state_->open_flags.push_back(flags);
    const auto node = state_->nodes.find(path);
    if (node == state_->nodes.end()) return Fail(ENOENT);
    if (node->second.open_errno != 0) return Fail(node->second.open_errno);
    const int fd = state_->next_fd++;
    state_->open[fd] = path;
    return fd;
  }
  int Close(int fd) override {
    state_->closed.push_back(fd);
    return state_->open.erase(fd) == 1 ? 0 : Fail(EBADF);
  }
  int GetRawInfo(int fd, hidraw_devinfo& info) override {
    FakeNode* node = Node(fd);
    if (node == nullptr) return -1;
    info = node->info;
    return 0;
  }
  int GetDescriptorSize(int fd, int& size) override {
    FakeNode* node = Node(fd);
    if (node == nullptr) return -1;
    size = node->descriptor_size >= 0 ? node->descriptor_size
                                      : static_cast<int>(node->descriptor.size());
    return 0;
  }
  int GetDescriptor(int fd, hidraw_report_descriptor& descriptor) override {
    ++state_->descriptor_calls;
    FakeNode* node = Node(fd);
    if (node == nullptr) return -1;
    std::copy_n(node->descriptor.begin(),
                std::min<std::size_t>(descriptor.size, node->descriptor.size()), descriptor.value);
    return 0;
  }
  int SetFeature(int fd, std::span<const std::uint8_t> report) override {
    state_->set_reports.emplace_back(report.begin(), report.end());
    FakeNode* node = Node(fd);
    if (node == nullptr) return -1;
    return node->feature_result >= 0 ? node->feature_result : static_cast<int>(report.size());
  }
  int GetFeature(int fd, std::span<std::uint8_t> report) override {
    ++state_->get_calls;
    FakeNode* node = Node(fd);
    if (node == nullptr) return -1;
    std::copy_n(node->answer.begin(), std::min(report.size(), node->answer.size()), report.begin());
    return node->feature_result >= 0 ? node->feature_result : static_cast<int>(report.size());
  }
  int Access(const std::string& path, int mode) override {
    state_->access_checks.push_back(path);
    const auto it = state_->access_errno.find(mode);
    const int error = it == state_->access_errno.end() ? 0 : it->second;
    return error == 0 ? 0 : Fail(error);
  }
  int Flock(int fd, int /*operation*/) override {
    FakeNode* node = Node(fd);
    if (node == nullptr) return -1;
    return node->flock_errno == 0 ? 0 : Fail(node->flock_errno);
  }
  void Pause(std::chrono::milliseconds duration) override {
    state_->pauses.push_back(duration);
    if (state_->on_pause) state_->on_pause();
  }

 private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  // Resolves descriptor to path to node, and returns null with errno set for an unknown descriptor
  // or a failing node. A test must not erase a node that still has an open descriptor: `at` would
  // throw.
  FakeNode* Node(int fd) {
    const auto open = state_->open.find(fd);
    if (open == state_->open.end()) {
      errno = EBADF;
      return nullptr;
    }
    FakeNode& node = state_->nodes.at(open->second);
    if (node.error != 0) {
      errno = node.error;
      return nullptr;
    }
    return &node;
  }

  std::shared_ptr<KernelState> state_;
};

// The reader's descriptor: vendor page, no report IDs, 130 feature bytes.
const Bytes kReaderDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF,
                                 0x00, 0x75, 0x08, 0x96, 0x82, 0x00, 0x09, 0x02, 0xB1, 0x02, 0xC0};

// A key into the fake's nodes, not a file the tests touch. Its last part, hidraw3, is also the
// name a class entry needs to belong to this node.
constexpr const char* kReaderPath = "/dev/hidraw3";

// Gives each test a temporary folder tree and a host on top of it. The class folder is read from
// the real file system, while opens, ioctls, permission checks and pauses go to the FakeKernel.
class HidrawHostTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hidraw_host_test.XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the pattern must be a writable
    // string and holds the folder's path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    classDir_ = root_ / "sys" / "class" / "hidraw";
    // Only the class folder is created. Nothing is made under root_/dev, whose paths serve just as
    // names for the fake.
    fs::create_directories(classDir_);

    FakeNode reader;
    reader.info.vendor = 0x1209;
    reader.info.product = 0x0001;
    reader.descriptor = kReaderDescriptor;
    state_->nodes[kReaderPath] = reader;
    host_ = std::make_unique<HidrawHost>(classDir_, root_ / "dev",
                                         std::make_unique<FakeKernel>(state_));
  }
  void TearDown() override {
    // A test may have destroyed the host already; resetting an empty pointer does nothing.
    host_.reset();
    fs::remove_all(root_);
  }

  // Refers to the node inside the map, so a change takes effect at once on handles that are
  // already open.
  FakeNode& Reader() { return state_->nodes.at(kReaderPath); }

  fs::path root_;
  fs::path classDir_;
  // Held by the fixture as well as by the kernel, so the log can still be read after the host is
  // gone.
  std::shared_ptr<KernelState> state_ = std::make_shared<KernelState>();
  std::unique_ptr<HidrawHost> host_;
};

TEST_F(HidrawHostTest, ListsTheClassFolderAsDevicePaths) {
  // The names are chosen to catch a sort by text, which would put hidraw10 before hidraw2, and
  // input5 checks that a foreign entry takes up no index.
  for (const char* name : {"hidraw10", "hidraw0", "hidraw2", "input5"}) {
    fs::create_directory(classDir_ / name);
  }
  const DeviceListHandle list = host_->OpenDeviceList();
  ASSERT_NE(list, kInvalidDeviceList);
  const std::string dev = (root_ / "dev").string();
  const char* expected[] = {"/hidraw0", "/hidraw2", "/hidraw10"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(host_->EnumerateInterface(list, i), EnumResult::Ok);
    EXPECT_EQ(host_->GetInterfacePath(list, i), dev + expected[i]);
  }
  EXPECT_EQ(host_->EnumerateInterface(list, 3), EnumResult::NoMoreItems);
  EXPECT_EQ(host_->EnumerateInterface(list, 1000), EnumResult::NoMoreItems);
  EXPECT_EQ(host_->GetInterfacePath(list, 3), std::nullopt);
  host_->DestroyDeviceList(list);
  // A destroyed list answers Failed rather than NoMoreItems, so a stale handle cannot pass for an
  // empty list.
  EXPECT_EQ(host_->EnumerateInterface(list, 0), EnumResult::Failed);
}

TEST_F(HidrawHostTest, ListIsASnapshotAndVanishedEntriesHaveNoPath) {
  fs::create_directory(classDir_ / "hidraw0");
  fs::create_directory(classDir_ / "hidraw1");
  const DeviceListHandle list = host_->OpenDeviceList();
  // The folder changes after the list was taken: hidraw0 keeps index 0 but loses its path, hidraw1
  // stays at index 1, and hidraw7 gets no index. A caller's loop over indices is not shifted by a
  // plug event.
  fs::remove(classDir_ / "hidraw0");
  fs::create_directory(classDir_ / "hidraw7");

  EXPECT_EQ(host_->EnumerateInterface(list, 0), EnumResult::Ok);
  EXPECT_EQ(host_->GetInterfacePath(list, 0), std::nullopt);
  EXPECT_EQ(host_->GetInterfacePath(list, 1), (root_ / "dev" / "hidraw1").string());
  EXPECT_EQ(host_->EnumerateInterface(list, 2), EnumResult::NoMoreItems);
}

TEST_F(HidrawHostTest, ListFailures) {
  EXPECT_EQ(host_->EnumerateInterface(DeviceListHandle{12345}, 0), EnumResult::Failed);
  EXPECT_EQ(host_->GetInterfacePath(DeviceListHandle{12345}, 0), std::nullopt);

  // No hidraw driver loaded: an empty list, not a failure.
  HidrawHost withoutDriver(root_ / "missing", root_ / "dev", std::make_unique<FakeKernel>(state_));
  const DeviceListHandle empty = withoutDriver.OpenDeviceList();
  ASSERT_NE(empty, kInvalidDeviceList);
  EXPECT_EQ(withoutDriver.EnumerateInterface(empty, 0), EnumResult::NoMoreItems);

  // A regular file in place of the folder exists but cannot be iterated, so this is an error and
  // not the missing-driver case above.
  std::ofstream(root_ / "file") << "x";
  HidrawHost unreadable(root_ / "file", root_ / "dev", std::make_unique<FakeKernel>(state_));
  EXPECT_EQ(unreadable.OpenDeviceList(), kInvalidDeviceList);
}

TEST_F(HidrawHostTest, OpensReadWriteOrReadOnly) {
  const DeviceHandle rw = host_->OpenPath(kReaderPath, Access::ReadWrite);
  const DeviceHandle feature = host_->OpenPath(kReaderPath, Access::FeatureOnly);
  const DeviceHandle query = host_->OpenPath(kReaderPath, Access::QueryOnly);
  EXPECT_NE(rw, kInvalidHandle);
  EXPECT_NE(feature, kInvalidHandle);
  EXPECT_NE(query, kInvalidHandle);
  // FeatureOnly asks for the same flags as ReadWrite; QueryOnly alone opens read-only. The flags
  // are compared before the open of the missing node below, because the fake logs failed attempts
  // as well.
  EXPECT_EQ(state_->open_flags,
            (std::vector<int>{O_RDWR | O_CLOEXEC, O_RDWR | O_CLOEXEC, O_RDONLY | O_CLOEXEC}));
  EXPECT_EQ(host_->OpenPath("/dev/hidraw99", Access::QueryOnly), kInvalidHandle);
}

TEST_F(HidrawHostTest, AttributesReadSignedIdentifiersAsUnsigned) {
  struct Case {
    // The raw info holds the identifiers as signed 16-bit values. 0x8086 is stored as -32634, and
    // widening that directly would give 0xFFFF8086 instead of 0x8086.
    std::int16_t vendor, product;
    std::uint16_t vendor_id, product_id;
  };
  const Case cases[] = {
      {0x1209, 0x0001, 0x1209, 0x0001},
      {static_cast<std::int16_t>(0x8086), static_cast<std::int16_t>(0xFFFF), 0x8086, 0xFFFF},
      {-32768, 0x7FFF, 0x8000, 0x7FFF},
  };
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::QueryOnly);
  for (const Case& c : cases) {
    Reader().info.vendor = c.vendor;
    Reader().info.product = c.product;
    HidAttributes attributes;
    // Values set beforehand show what the call touches: Size must survive, while the old version
    // number must be overwritten with 0 and not pass for a real one.
    attributes.Size = 12;
    attributes.VersionNumber = 0x1234;
    ASSERT_TRUE(host_->GetAttributes(handle, attributes));
    EXPECT_EQ(attributes.Size, 12u);
    EXPECT_EQ(attributes.VendorID, c.vendor_id);
    EXPECT_EQ(attributes.ProductID, c.product_id);
    // Without a USB device above it in sysfs the release number is not known.
    EXPECT_EQ(attributes.VersionNumber, 0);
    EXPECT_FALSE(attributes.VersionKnown);
  }
}

TEST_F(HidrawHostTest, TheReleaseNumberIsTheUsbDevicesBcdDevice) {
  // As in sysfs: the HID device sits on a USB interface, which sits on the USB device.
  const fs::path usbDevice = root_ / "sys" / "devices" / "usb1" / "1-1";
  // The HID folder lies two levels below the USB device. The search looks in the interface folder
  // 1-1:1.0 first, finds no bcdDevice there, and takes it from 1-1.
  const fs::path hidDevice = usbDevice / "1-1:1.0" / "0003:1209:0001.0004";
  fs::create_directories(hidDevice);
  std::ofstream(usbDevice / "bcdDevice") << "0211\n";
  // The host has to find the class entry from the opened path, so the entry must carry the node's
  // file name.
  const std::string node = fs::path(kReaderPath).filename().string();
  fs::create_directories(classDir_ / node);
  fs::create_directory_symlink(hidDevice, classDir_ / node / "device");

  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::QueryOnly);
  HidAttributes attributes;
  ASSERT_TRUE(host_->GetAttributes(handle, attributes));
  EXPECT_TRUE(attributes.VersionKnown);
  EXPECT_EQ(attributes.VersionNumber, 0x0211);
}

TEST_F(HidrawHostTest, CapsComeFromTheReportDescriptor) {
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::QueryOnly);
  const PreparsedData data = host_->GetPreparsedData(handle);
  ASSERT_NE(data, kNoPreparsedData);
  HidCaps caps;
  ASSERT_EQ(host_->GetCaps(data, caps), kHidpStatusSuccess);
  EXPECT_EQ(caps.UsagePage, 0xFF00);
  EXPECT_EQ(caps.Usage, 0x01);
  // 130 feature bytes plus one for the report ID, which is counted although this descriptor uses
  // no report IDs.
  EXPECT_EQ(caps.FeatureReportByteLength, 131);
  EXPECT_EQ(caps.InputReportByteLength, 0);
  EXPECT_EQ(caps.OutputReportByteLength, 0);

  // The preparsed data is a copy: it outlives the handle and the device.
  EXPECT_TRUE(host_->CloseDevice(handle));
  // With the descriptor emptied and the handle closed, the second GetCaps can only succeed from
  // data held by the host.
  Reader().descriptor.clear();
  HidCaps again;
  EXPECT_EQ(host_->GetCaps(data, again), kHidpStatusSuccess);
  EXPECT_EQ(again.FeatureReportByteLength, 131);

  host_->FreePreparsedData(data);
  HidCaps untouched;
  // A marker value: a failing GetCaps must leave the caller's struct as it was.
  untouched.FeatureReportByteLength = 77;
  EXPECT_EQ(host_->GetCaps(data, untouched), kHidpStatusInvalidPreparsedData);
  EXPECT_EQ(untouched.FeatureReportByteLength, 77);
}

TEST_F(HidrawHostTest, MalformedDescriptorGivesInvalidPreparsedData) {
  Reader().descriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x96, 0x82};
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  const PreparsedData data = host_->GetPreparsedData(handle);
  // Fetching the data succeeds even though the descriptor is malformed; the fault is reported by
  // GetCaps, which must again leave the marker value alone.
  ASSERT_NE(data, kNoPreparsedData);
  HidCaps caps;
  caps.FeatureReportByteLength = 77;
  EXPECT_EQ(host_->GetCaps(data, caps), kHidpStatusInvalidPreparsedData);
  EXPECT_EQ(caps.FeatureReportByteLength, 77);
}

TEST_F(HidrawHostTest, DescriptorSizeBeyondTheKernelLimitIsRefused) {
  // One more than the 4096 bytes that fit in hidraw_report_descriptor. The zero count of
  // descriptor calls below shows that the size is refused before any bytes are requested.
  Reader().descriptor_size = 4097;
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  EXPECT_EQ(host_->GetPreparsedData(handle), kNoPreparsedData);
  EXPECT_EQ(state_->descriptor_calls, 0);
}

TEST_F(HidrawHostTest, SetFeatureNeedsTheWholeLengthAndGetFeatureAtLeastTheReportId) {
  struct Case {
    const char* name;
    int kernel_result;  // -1: all bytes
    int error;
    bool set_ok;
    bool get_ok;
  };
  // Each request is 9 bytes long. A result of 5 fails the set, since part of the report was not
  // sent, but passes the get, where short answers are normal. A result of 0 fails both, as not
  // even the report ID moved.
  const Case cases[] = {
      {"whole report", -1, 0, true, true},          {"short transfer", 5, 0, false, true},
      {"report-ID byte alone", 1, 0, false, true},  {"nothing moved", 0, 0, false, false},
      {"unplugged", -1, ENODEV, false, false},      {"device refuses", -1, EPIPE, false, false},
      {"no answer in time", -1, EIO, false, false},
  };
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader().feature_result = c.kernel_result;
    Reader().error = c.error;
    Reader().answer = Bytes(9, 0x5A);
    const Bytes sent = {0x00, 0x40, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    EXPECT_EQ(host_->SetFeature(handle, sent), c.set_ok);
    // Holds in the failing rows too, because the fake logs a report before it decides the result.
    EXPECT_EQ(state_->set_reports.back(), sent);
    Bytes received(9, 0x00);
    EXPECT_EQ(host_->GetFeature(handle, received), c.get_ok);
  }
  // One per row: a failed get-feature is not retried by the host.
  EXPECT_EQ(state_->get_calls, 7);
}

TEST_F(HidrawHostTest, GetFeatureFillsTheCallersBuffer) {
  Reader().answer = {0x00, 0x60, 0x11, 0x22};
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  Bytes report = {0x00, 0x00, 0x00, 0x00};
  ASSERT_TRUE(host_->GetFeature(handle, report));
  EXPECT_EQ(report, Reader().answer);
}

// The kernel returns the count of a short answer and leaves the rest of the
// buffer untouched: what the caller had there must not pass for data.
TEST_F(HidrawHostTest, ShortGetFeatureAnswerReadsAsZerosAfterItsEnd) {
  Reader().answer = {0x00, 0xB0, 0x03, 0x01, 0x07};
  // Five of 131 bytes are delivered. The buffer starts out as 0xEE, so any of the 126 bytes after
  // the answer that the host does not clear would show in the comparison.
  Reader().feature_result = 5;
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  Bytes report(131, 0xEE);
  ASSERT_TRUE(host_->GetFeature(handle, report));
  Bytes expected(131, 0x00);
  std::copy(Reader().answer.begin(), Reader().answer.end(), expected.begin());
  EXPECT_EQ(report, expected);
}

TEST_F(HidrawHostTest, FeatureOnlyHandleMovesFeatureReports) {
  Reader().answer = Bytes(9, 0x5A);
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::FeatureOnly);
  const Bytes sent = {0x00, 0x40, 0x06, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00};
  EXPECT_TRUE(host_->SetFeature(handle, sent));
  // Exactly one report reached the kernel, with its bytes unchanged.
  EXPECT_EQ(state_->set_reports, std::vector<Bytes>{sent});
  Bytes received(9, 0x00);
  EXPECT_TRUE(host_->GetFeature(handle, received));
  EXPECT_EQ(received, Reader().answer);
}

TEST_F(HidrawHostTest, QueryOnlyHandleReadsAttributesAndMovesReports) {
  // The kernel's feature ioctls do not look at the descriptor's write mode, so a node this user
  // may only read still carries the reader's frames.
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::QueryOnly);
  EXPECT_EQ(state_->open_flags, std::vector<int>{O_RDONLY | O_CLOEXEC});
  HidAttributes attributes;
  EXPECT_TRUE(host_->GetAttributes(handle, attributes));
  const PreparsedData data = host_->GetPreparsedData(handle);
  EXPECT_NE(data, kNoPreparsedData);
  host_->FreePreparsedData(data);

  EXPECT_TRUE(host_->CarriesFeatureReports(handle));
  Bytes report(131, 0x07);
  EXPECT_TRUE(host_->SetFeature(handle, report));
  EXPECT_TRUE(host_->GetFeature(handle, report));
  EXPECT_EQ(state_->set_reports, std::vector<Bytes>{Bytes(131, 0x07)});
  EXPECT_EQ(state_->get_calls, 1);

  host_->CloseDevice(handle);
  // Closing ends the permission along with the handle: the same calls that passed on the open
  // handle are now refused.
  EXPECT_FALSE(host_->CarriesFeatureReports(handle));
  EXPECT_FALSE(host_->SetFeature(handle, report));
}

TEST_F(HidrawHostTest, IdentityComesFromTheUeventFileWithoutAnOpen) {
  // As in sysfs: the class entry's "device" leads to the HID device folder with its uevent.
  const fs::path device = root_ / "sys" / "devices" / "0003:1209:0001.0004";
  fs::create_directories(device);
  // The IDs are written with eight digits, as 00001209, and come out as the 16-bit 0x1209. The
  // DRIVER and HID_PHYS lines must be skipped.
  std::ofstream(device / "uevent") << "DRIVER=hid-generic\nHID_ID=0003:00001209:00000001\n"
                                      "HID_NAME=Card Reader\nHID_PHYS=usb-1/input0\n";
  fs::create_directories(classDir_ / "hidraw3");
  fs::create_directory_symlink(device, classDir_ / "hidraw3" / "device");
  fs::create_directories(classDir_ / "hidraw4");  // no device folder at all

  const DeviceListHandle list = host_->OpenDeviceList();
  const auto identity = host_->GetInterfaceIdentity(list, 0);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->busType, 3u);
  EXPECT_EQ(identity->vendorId, 0x1209);
  EXPECT_EQ(identity->productId, 0x0001);
  EXPECT_EQ(identity->name, "Card Reader");
  // Three ways to have no identity: an entry without a device folder, an index past the end, and a
  // list that was not opened.
  EXPECT_EQ(host_->GetInterfaceIdentity(list, 1), std::nullopt);
  EXPECT_EQ(host_->GetInterfaceIdentity(list, 2), std::nullopt);
  EXPECT_EQ(host_->GetInterfaceIdentity(DeviceListHandle{12345}, 0), std::nullopt);
  host_->DestroyDeviceList(list);
  // Proves the point of the test: the identity was read without an open attempt on any node.
  EXPECT_TRUE(state_->open_flags.empty());
}

// Right after plug-in the class entry can come before the node.
TEST_F(HidrawHostTest, ANodeWhoseClassEntryExistsIsWaitedForBriefly) {
  const std::string path = (root_ / "dev" / "hidraw5").string();
  constexpr int kNever = -1;
  struct Case {
    const char* name;
    bool classEntry;
    int appearsAfterPauses;  // kNever: no node comes
    int openErrno;           // what opening the node fails with once it is there
    bool opened;
    std::size_t pauses;
  };
  // The last-try row and the row that never succeeds use the same number of pauses, so the host
  // must try the open once more after its final pause. Without a class entry, or with an error
  // other than a missing node, it must not pause at all.
  const Case cases[] = {
      {"there at once", true, 0, 0, true, 0},
      {"comes after two pauses", true, 2, 0, true, 2},
      {"comes on the last try", true, kNodeAppearanceRetries, 0, true, kNodeAppearanceRetries},
      {"never comes: the wait is bounded", true, kNever, 0, false, kNodeAppearanceRetries},
      {"no class entry: unplugged, not waited for", false, kNever, 0, false, 0},
      {"there but refused: not waited for", true, 0, EACCES, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts without node, pauses and class entry. Removing an entry that does not exist
    // is not an error, so the first row needs no special case.
    state_->nodes.erase(path);
    state_->pauses.clear();
    fs::remove(classDir_ / "hidraw5");
    if (c.classEntry) fs::create_directory(classDir_ / "hidraw5");
    FakeNode node = Reader();
    node.open_errno = c.openErrno;
    const auto appear = [&] { state_->nodes[path] = node; };
    if (c.appearsAfterPauses == 0) appear();
    // The callback refers to this row's locals, so it is replaced in each row and cleared after
    // the loop.
    state_->on_pause = [&] {
      // The count includes the pause being taken, so it is at least 1 here: neither 0 nor kNever
      // can match, and a value of 2 brings the node during the second pause.
      if (static_cast<int>(state_->pauses.size()) == c.appearsAfterPauses) appear();
    };

    const DeviceHandle handle = host_->OpenPath(path, Access::ReadWrite);
    EXPECT_EQ(handle != kInvalidHandle, c.opened);
    EXPECT_EQ(state_->pauses.size(), c.pauses);
    for (const auto pause : state_->pauses) EXPECT_EQ(pause, kNodeAppearancePause);
    // The handle must be closed before the next row erases the node it points to.
    if (handle != kInvalidHandle) {
      EXPECT_TRUE(host_->CloseDevice(handle));
    }
  }
  state_->on_pause = nullptr;
}

TEST_F(HidrawHostTest, PathAccessFollowsThePermissionCheck) {
  struct Case {
    const char* name;
    int readWriteErrno;  // 0: allowed
    int readErrno;
    std::optional<NodeAccess> access;
  };
  // A refused write with an allowed read means ReadOnly. None is reserved for a read refused with
  // EACCES or EPERM; with another error, such as ENOENT or EIO, the access is unknown and the
  // answer is nullopt.
  const Case cases[] = {
      {"read-write", 0, 0, NodeAccess::ReadWrite},
      {"read-only", EACCES, 0, NodeAccess::ReadOnly},
      {"read-only file system", EROFS, 0, NodeAccess::ReadOnly},
      {"none", EACCES, EACCES, NodeAccess::None},
      {"not permitted", EPERM, EPERM, NodeAccess::None},
      {"node missing", ENOENT, ENOENT, std::nullopt},
      {"read check fails otherwise", EACCES, EIO, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_->access_errno = {{R_OK | W_OK, c.readWriteErrno}, {R_OK, c.readErrno}};
    state_->access_checks.clear();
    EXPECT_EQ(host_->GetPathAccess(kReaderPath), c.access);
    // Only the first check is compared, which leaves open how many checks the host makes.
    EXPECT_EQ(state_->access_checks.front(), kReaderPath);
  }
  EXPECT_TRUE(state_->open_flags.empty());
}

TEST_F(HidrawHostTest, ReportLengthsNoIoctlCanCarryAreRefused) {
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  Bytes empty;
  // One byte over the limit, against the exact limit further down, which must pass.
  Bytes tooLong(kMaxFeatureReportBytes + 1, 0x00);
  EXPECT_FALSE(host_->SetFeature(handle, empty));
  EXPECT_FALSE(host_->GetFeature(handle, empty));
  EXPECT_FALSE(host_->SetFeature(handle, tooLong));
  EXPECT_FALSE(host_->GetFeature(handle, tooLong));
  // The fake records each request that reaches it, so empty logs show that the host refused these
  // lengths itself.
  EXPECT_TRUE(state_->set_reports.empty());
  EXPECT_EQ(state_->get_calls, 0);

  Bytes longest(kMaxFeatureReportBytes, 0x00);
  EXPECT_TRUE(host_->SetFeature(handle, longest));
  EXPECT_TRUE(host_->GetFeature(handle, longest));
}

TEST_F(HidrawHostTest, UnplugMakesEveryCallOnTheHandleFail) {
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  // Set after the open, as in a real unplug: the descriptor stays valid while the ioctls on it
  // fail.
  Reader().error = ENODEV;
  HidAttributes attributes;
  EXPECT_FALSE(host_->GetAttributes(handle, attributes));
  EXPECT_EQ(host_->GetPreparsedData(handle), kNoPreparsedData);
  Bytes report(9, 0x00);
  EXPECT_FALSE(host_->SetFeature(handle, report));
  EXPECT_FALSE(host_->GetFeature(handle, report));
  // The close must still succeed, or the descriptor of an unplugged device would leak.
  EXPECT_TRUE(host_->CloseDevice(handle));
}

// Each call that tells a failure replaces the reason of the call before: errno of the kernel
// call that failed, or none when the call succeeded or failed by the backend's own rule.
TEST_F(HidrawHostTest, LastErrorIsErrnoOfTheKernelCallThatFailed) {
  constexpr const char* kCrowdedPath = "/dev/hidraw8";
  state_->nodes[kCrowdedPath].open_errno = EMFILE;
  const SystemReason earlier{EMFILE, "Too many open files"};
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  ASSERT_NE(handle, kInvalidHandle);
  const FakeNode usable = Reader();
  struct Case {
    const char* name;
    std::function<void(FakeNode&)> arrange;
    std::function<void(HidrawHost&, DeviceHandle)> call;
    std::optional<SystemReason> reason;
  };
  const auto open = [](HidrawHost& host, DeviceHandle) {
    host.OpenPath(kReaderPath, Access::ReadWrite);
  };
  const auto attributes = [](HidrawHost& host, DeviceHandle h) {
    HidAttributes read;
    host.GetAttributes(h, read);
  };
  const auto set = [](HidrawHost& host, DeviceHandle h) { host.SetFeature(h, Bytes(9, 0x00)); };
  const auto get = [](HidrawHost& host, DeviceHandle h) {
    Bytes report(9, 0x00);
    host.GetFeature(h, report);
  };
  const auto lock = [](HidrawHost& host, DeviceHandle) {
    DeviceLock held = kNoDeviceLock;
    host.LockDevice(kReaderPath, held);
    host.UnlockDevice(held);
  };
  const auto nothing = [](FakeNode&) {};
  const std::vector<Case> cases = {
      {"open refused", [](FakeNode& n) { n.open_errno = EACCES; }, open,
       SystemReason{EACCES, "Permission denied"}},
      {"open of a node that is gone", nothing,
       [](HidrawHost& host, DeviceHandle) { host.OpenPath("/dev/hidraw99", Access::QueryOnly); },
       SystemReason{ENOENT, "No such file or directory"}},
      {"attributes of an unplugged device", [](FakeNode& n) { n.error = ENODEV; }, attributes,
       SystemReason{ENODEV, "No such device"}},
      {"descriptor of an unplugged device", [](FakeNode& n) { n.error = ENODEV; },
       [](HidrawHost& host, DeviceHandle h) { host.GetPreparsedData(h); },
       SystemReason{ENODEV, "No such device"}},
      {"set refused by the device", [](FakeNode& n) { n.error = EPIPE; }, set,
       SystemReason{EPIPE, "Broken pipe"}},
      {"get without an answer", [](FakeNode& n) { n.error = EIO; }, get,
       SystemReason{EIO, "Input/output error"}},
      {"lock the system cannot take", [](FakeNode& n) { n.flock_errno = ENOLCK; }, lock,
       SystemReason{ENOLCK, "No locks available"}},
      {"lock held by another: an answer", [](FakeNode& n) { n.flock_errno = EWOULDBLOCK; }, lock,
       std::nullopt},
      {"short transfer: the kernel call succeeded", [](FakeNode& n) { n.feature_result = 5; }, set,
       std::nullopt},
      {"handle not made here", nothing,
       [](HidrawHost& host, DeviceHandle) { host.SetFeature(DeviceHandle{7}, Bytes(9, 0x00)); },
       std::nullopt},
      {"call that succeeds", nothing, attributes, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader() = usable;
    host_->OpenPath(kCrowdedPath, Access::ReadWrite);
    ASSERT_EQ(host_->LastError(), earlier);
    c.arrange(Reader());
    c.call(*host_, handle);
    EXPECT_EQ(host_->LastError(), c.reason);
  }
}

TEST_F(HidrawHostTest, CallsThatTellNoFailureLeaveTheLastError) {
  const DeviceListHandle list = host_->OpenDeviceList();
  EXPECT_EQ(host_->OpenPath("/dev/hidraw99", Access::ReadWrite), kInvalidHandle);
  const std::optional<SystemReason> missing = host_->LastError();
  ASSERT_EQ(missing, (SystemReason{ENOENT, "No such file or directory"}));
  host_->GetInterfaceIdentity(list, 0);
  host_->GetPathAccess(kReaderPath);
  host_->CarriesFeatureReports(DeviceHandle{7});
  host_->DestroyDeviceList(list);
  host_->FreePreparsedData(PreparsedData{7});
  host_->UnlockDevice(DeviceLock{7});
  host_->CloseEvent(EventHandle{7});
  EXPECT_EQ(host_->LastError(), missing);
}

TEST_F(HidrawHostTest, HandlesItDidNotOpenAreLeftAlone) {
  const DeviceHandle handle = host_->OpenPath(kReaderPath, Access::ReadWrite);
  ASSERT_TRUE(host_->CloseDevice(handle));
  const DeviceHandle stranger{7};
  // Covers a handle already closed, a number this host did not open, and the invalid handle.
  for (const DeviceHandle h : {handle, stranger, kInvalidHandle}) {
    HidAttributes attributes;
    Bytes report(9, 0x00);
    EXPECT_FALSE(host_->GetAttributes(h, attributes));
    EXPECT_EQ(host_->GetPreparsedData(h), kNoPreparsedData);
    EXPECT_FALSE(host_->SetFeature(h, report));
    EXPECT_FALSE(host_->GetFeature(h, report));
    EXPECT_FALSE(host_->CloseDevice(h));
  }
  // Only the first, rightful close got through. A handle's value is its descriptor number, so
  // passing on a stale or foreign one could close a descriptor that belongs to other code.
  EXPECT_EQ(state_->closed, std::vector<int>{static_cast<int>(handle)});
}

TEST_F(HidrawHostTest, DestroyingTheHostClosesWhatIsStillOpen) {
  const DeviceHandle first = host_->OpenPath(kReaderPath, Access::ReadWrite);
  const DeviceHandle second = host_->OpenPath(kReaderPath, Access::QueryOnly);
  // Closed by hand first, so the list below also shows that the destructor does not close it a
  // second time.
  host_->CloseDevice(first);
  host_.reset();
  EXPECT_EQ(state_->closed, (std::vector<int>{static_cast<int>(first), static_cast<int>(second)}));
  EXPECT_TRUE(state_->open.empty());
}

// F_GETFD only reads the descriptor's flags, so the test leaves the descriptor unchanged.
bool FdIsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

TEST_F(HidrawHostTest, ReadEventsAreUnsignalledEventFds) {
  const EventHandle first = host_->CreateReadEvent();
  // Events are real descriptors and do not come from the FakeKernel, which is why poll and fcntl
  // can be used on them.
  const EventHandle second = host_->CreateReadEvent();
  ASSERT_NE(first, kNoEvent);
  ASSERT_NE(second, kNoEvent);
  EXPECT_NE(first, second);
  pollfd pollFd{static_cast<int>(first), POLLIN, 0};
  // With a timeout of 0, poll returns at once, and a result of 0 means there is nothing to read:
  // the event starts unsignalled.
  EXPECT_EQ(::poll(&pollFd, 1, 0), 0);
  EXPECT_EQ(::fcntl(static_cast<int>(first), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

  host_->CloseEvent(first);
  EXPECT_FALSE(FdIsOpen(static_cast<int>(first)));
  EXPECT_TRUE(FdIsOpen(static_cast<int>(second)));
}

TEST_F(HidrawHostTest, CloseEventLeavesForeignDescriptorsOpen) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The pipe end is a valid open descriptor but not an event this host made, so CloseEvent must
  // ignore it.
  host_->CloseEvent(EventHandle{pipeFds[0]});
  EXPECT_TRUE(FdIsOpen(pipeFds[0]));
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST_F(HidrawHostTest, EventOnDescriptorZeroIsMovedAway) {
  // Keeps standard input so it can be put back. Once 0 is closed it is the lowest free number,
  // which the system gives to the next descriptor created, and so the event would land there.
  const int savedStdin = ::dup(0);
  ASSERT_GE(savedStdin, 0);
  ::close(0);
  const EventHandle event = host_->CreateReadEvent();
  // Read before dup2 fills descriptor 0 again. The expectations wait until standard input is
  // restored, so a failure cannot leave later tests without it.
  const bool zeroFree = !FdIsOpen(0);
  ::dup2(savedStdin, 0);
  ::close(savedStdin);

  EXPECT_NE(event, kNoEvent);
  EXPECT_TRUE(zeroFree);
  EXPECT_TRUE(FdIsOpen(static_cast<int>(event)));
  host_->CloseEvent(event);
}

}  // namespace
}  // namespace hidhost
