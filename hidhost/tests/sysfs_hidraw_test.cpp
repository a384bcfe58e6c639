/*
 * Checks the hidraw lookup functions against a small imitation of the system's class folder and
 * device tree, so no hardware or driver is needed. The fixture makes the two root paths, and a
 * test then lays out folders, links and attribute files below them before it calls the function
 * under test with the class folder as an argument. Tests of the text parsers need no folders and
 * pass strings directly. Across the file an absent result, an empty list and an empty string mean
 * different things, and the expectations keep them apart.
 */
#include "hidhost/sysfs_hidraw.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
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
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer, and
    // the string is a usable path only after the call succeeds.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    classDir_ = root_ / "class" / "hidraw";
    fs::create_directories(classDir_);
  }
  // remove_all deletes symbolic links themselves and does not follow them, so links between the
  // class folder and the device tree cause no trouble here.
  void TearDown() override { fs::remove_all(root_); }

  // Entries of the real class folder are links into the device tree.
  void AddLinkedNode(const std::string& name) {
    // The folder itself lives under devices and the class folder holds just a link, so a test can
    // add children on the devices side and have them found through the class side.
    const fs::path device = root_ / "devices" / name;
    fs::create_directories(device);
    fs::create_directory_symlink(device, classDir_ / name);
  }

  fs::path root_;
  fs::path classDir_;
};

TEST_F(SysfsHidrawTest, ListsHidrawNodesInNumericOrder) {
  // Created out of order on purpose. Sorted as text, hidraw10 would come before hidraw2; sorted by
  // number it comes last.
  for (const char* name : {"hidraw10", "hidraw2", "hidraw0", "hidraw9"}) {
    fs::create_directory(classDir_ / name);
  }
  // A link to a folder has to be listed just like a plain folder.
  AddLinkedNode("hidraw1");
  EXPECT_EQ(ListHidrawNodes(classDir_),
            (Names{"hidraw0", "hidraw1", "hidraw2", "hidraw9", "hidraw10"}));
}

TEST_F(SysfsHidrawTest, IgnoresEntriesThatAreNotHidrawNodes) {
  fs::create_directory(classDir_ / "hidraw3");
  // A name counts only when it is "hidraw" followed by digits to the very end. The last name here
  // has digits only, but its number is too large even for 64 bits, so it is dropped rather than
  // wrapped to some other number.
  for (const char* name : {"hidraw", "hidrawx", "hidraw1a", "xhidraw4", "hidraw-5", "hidraw 6",
                           "event7", "hidraw99999999999999999999999"}) {
    fs::create_directory(classDir_ / name);
  }
  std::ofstream(classDir_ / "uevent") << "\n";
  EXPECT_EQ(ListHidrawNodes(classDir_), Names{"hidraw3"});
}

TEST_F(SysfsHidrawTest, NoDevicesGiveAnEmptyList) {
  // An empty list is a successful answer, unlike the std::nullopt expected when the folder cannot
  // be read.
  EXPECT_EQ(ListHidrawNodes(classDir_), Names{});
  // Without the hidraw driver the class folder does not exist at all.
  EXPECT_EQ(ListHidrawNodes(root_ / "class" / "missing"), Names{});
}

TEST_F(SysfsHidrawTest, UnreadableClassFolderFails) {
  // The path exists but is a plain file, so it cannot be listed. That must differ from a missing
  // folder, or a caller would take a failure for "no devices".
  const fs::path notAFolder = root_ / "file";
  std::ofstream(notAFolder) << "x";
  EXPECT_EQ(ListHidrawNodes(notAFolder), std::nullopt);
}

TEST(HidUevent, IdentityOfWellFormedTexts) {
  struct Case {
    const char* text;
    std::uint32_t bus;
    std::uint16_t vendor;
    std::uint16_t product;
    const char* name;
  };
  // The fields are hexadecimal and may be shorter than the kernel's padded form: "3:a:B" gives bus
  // 3, vendor 0x000A, product 0x000B. The lines may come in either order, the last needs no
  // newline, and only the first equals sign separates key from value, so "HID_NAME=A=B" gives
  // "A=B". A missing name is an empty string and not a failure.
  const Case cases[] = {
      {"HID_ID=0003:00001209:00000001\nHID_NAME=Card Reader\n", 3, 0x1209, 0x0001, "Card Reader"},
      {"DRIVER=hid-generic\nHID_NAME=A=B\nHID_ID=0005:0000FFFF:00008000", 5, 0xFFFF, 0x8000, "A=B"},
      {"HID_ID=3:a:B\n", 3, 0x000A, 0x000B, ""},
      // Only the low 16 bits of the identifiers, as the raw-info request reports them.
      {"HID_ID=0003:00011209:FFFF0001\n", 3, 0x1209, 0x0001, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto identity = ParseHidUevent(c.text);
    // Stops the test before an absent identity is dereferenced below.
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->busType, c.bus);
    EXPECT_EQ(identity->vendorId, c.vendor);
    EXPECT_EQ(identity->productId, c.product);
    EXPECT_EQ(identity->name, c.name);
  }
}

TEST(HidUevent, NoIdentityWithoutAWellFormedId) {
  // The id must have exactly three non-empty hexadecimal fields with no sign or trailing space. A
  // field of nine digits is refused although 000001209 would fit as a value. A malformed HID_ID
  // line also spoils a good one before it, and the key is case-sensitive.
  for (const char* text :
       {"", "HID_NAME=Card Reader\n", "HID_ID=0003:00001209\n", "HID_ID=0003:00001209:\n",
        "HID_ID=0003::00000001\n", "HID_ID=0003:000001209:00000001\n", "HID_ID=0003:12x9:0001\n",
        "HID_ID=0003:1209:0001:0002\n", "HID_ID=0003:-1209:0001\n", "HID_ID=0003:1209:0001 \n",
        "HID_ID=0003:1209:0001\nHID_ID=bad\n", "hid_id=0003:1209:0001\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseHidUevent(text), std::nullopt);
  }
}

TEST_F(SysfsHidrawTest, IdentityIsReadFromTheNodesDeviceFolder) {
  AddLinkedNode("hidraw1");
  const fs::path hid = root_ / "devices" / "0003:1209:0001.0001";
  fs::create_directories(hid);
  // Two links are followed to reach the text: the class entry leads to devices/hidraw1, and its
  // "device" entry leads to the HID folder holding uevent.
  fs::create_directory_symlink(hid, root_ / "devices" / "hidraw1" / "device");
  std::ofstream(hid / "uevent") << "HID_ID=0003:00001209:00000001\nHID_NAME=Reader\n";
  const auto identity = ReadHidrawIdentity(classDir_, "hidraw1");
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->vendorId, 0x1209);
  EXPECT_EQ(identity->name, "Reader");

  // No device folder; a uevent that is a folder; one longer than a sysfs attribute can be.
  fs::create_directory(classDir_ / "hidraw2");
  EXPECT_EQ(ReadHidrawIdentity(classDir_, "hidraw2"), std::nullopt);
  fs::create_directories(classDir_ / "hidraw3" / "device" / "uevent");
  EXPECT_EQ(ReadHidrawIdentity(classDir_, "hidraw3"), std::nullopt);
  fs::create_directories(classDir_ / "hidraw4" / "device");
  // The first line alone would parse, so std::nullopt here shows that an overlong text is refused
  // as a whole and not cut short and used.
  std::ofstream(classDir_ / "hidraw4" / "device" / "uevent") << "HID_ID=0003:00001209:00000001\n"
                                                             << std::string(5000, 'x') << "\n";
  EXPECT_EQ(ReadHidrawIdentity(classDir_, "hidraw4"), std::nullopt);
}

TEST_F(SysfsHidrawTest, TheReleaseNumberIsReadFromTheUsbDeviceAboveTheHidDevice) {
  struct Case {
    const char* name;
    std::string bcdDevice;  // empty: no such file
    bool onInterface;       // the file sits on the interface instead of the device
    std::optional<std::uint16_t> release;
  };
  // The text is read as exactly four hexadecimal digits: "1a2b" gives 0x1a2b, while "100" is
  // refused instead of being read as 0x0100.
  const std::vector<Case> cases = {
      {"usb device", "0100\n", false, 0x0100},
      {"interface", "1a2b\n", true, 0x1a2b},
      {"uhid, nothing above", "", false, std::nullopt},
      {"not four digits", "100\n", false, std::nullopt},
      {"not hex", "01zz\n", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a tree of its own, named after the case, so a bcdDevice file from one case
    // cannot be found by another.
    const fs::path usb = root_ / c.name / "1-1";
    const fs::path interface = usb / "1-1:1.0";
    const fs::path hid = interface / "0003:1209:0001.0001";
    fs::create_directories(hid);
    if (!c.bcdDevice.empty()) {
      std::ofstream((c.onInterface ? interface : usb) / "bcdDevice") << c.bcdDevice;
    }
    // The case's index becomes the node number. This works because c is a reference into the
    // vector; with a copy the pointer subtraction would be meaningless.
    const std::string node = std::string("hidraw") + std::to_string(&c - cases.data());
    fs::create_directories(classDir_ / node);
    fs::create_directory_symlink(hid, classDir_ / node / "device");
    EXPECT_EQ(ReadHidrawRelease(classDir_, node), c.release);
  }
  EXPECT_EQ(ReadHidrawRelease(classDir_, "hidraw99"), std::nullopt);
}

// The port comes from the folders above the HID device, as the kernel lays out its device tree.
TEST_F(SysfsHidrawTest, TheUsbPortIsTheNameOfTheUsbDeviceAboveTheHidDevice) {
  struct Case {
    const char* tree;  // the HID device's folder below the fixture's devices folder
    const char* port;
  };
  // The folder directly above the HID device must be named as the USB device's folder above it,
  // then a colon, then two numbers joined by a dot. For "1-2.3.4/1-2.3.4:1.2" that gives port
  // "1-2.3.4". The device name itself needs a bus number, a dash and port numbers, which rules out
  // "usb1", "1-" and "1-2.".
  const std::vector<Case> cases = {
      {"pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:1209:0001.0001", "1-2"},
      {"pci0000:00/0000:00:14.0/usb1/1-2/1-2.3/1-2.3.4/1-2.3.4:1.2/0003:1209:0001.0002", "1-2.3.4"},
      {"usb10/10-1/10-1:2.0/0003:1209:0001.0003", "10-1"},
      // Made by uhid: no USB device above it.
      {"virtual/misc/uhid/0003:1209:0001.0004", ""},
      // Bluetooth.
      {"pci0000:00/usb1/1-5/1-5:1.0/bluetooth/hci0/hci0:256/0005:1209:0001.0005", ""},
      // An interface that is not of the device above it, or not named as interfaces are.
      {"usb1/1-3/1-2:1.0/0003:1209:0001.0006", ""},
      {"usb1/1-2/1-2:1/0003:1209:0001.0007", ""},
      {"usb1/1-2/1-2:1.x/0003:1209:0001.0008", ""},
      {"usb1/usb1:1.0/0003:1209:0001.0009", ""},
      {"usb1/1-/1-:1.0/0003:1209:0001.000A", ""},
      {"usb1/1-2./1-2.:1.0/0003:1209:0001.000B", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    // The folders hold no files, so the port can come only from their names and nesting.
    const fs::path hid = root_ / "devices" / c.tree;
    fs::create_directories(hid);
    EXPECT_EQ(UsbPortOfHidDevice(hid), c.port);
  }
}

TEST(HidUevent, TheSerialNumberIsHidUniq) {
  // The value runs to the end of its line and keeps inner spaces. An empty value and a missing key
  // both give an empty string, so callers cannot tell them apart.
  EXPECT_EQ(ParseHidUniq("HID_ID=0003:00001209:00000001\nHID_UNIQ=A1B2 C3\nHID_NAME=x\n"),
            "A1B2 C3");
  EXPECT_EQ(ParseHidUniq("HID_UNIQ=\n"), "");
  EXPECT_EQ(ParseHidUniq("HID_ID=0003:00001209:00000001\n"), "");
  EXPECT_EQ(ParseHidUniq("HID_UNIQ=last"), "last");
}

TEST_F(SysfsHidrawTest, TheLocationOfANodeIsItsUsbPortAndItsSerialNumber) {
  const fs::path usbHid =
      root_ / "devices" / "usb1" / "1-2" / "1-2.3" / "1-2.3:1.0" / "0003:1209:0001.0001";
  const fs::path uhidHid = root_ / "devices" / "virtual" / "misc" / "uhid" / "0003:1209:0001.0002";
  for (const fs::path& hid : {usbHid, uhidHid}) fs::create_directories(hid);
  std::ofstream(usbHid / "uevent") << "HID_ID=0003:00001209:00000001\nHID_UNIQ=A1B2\n";
  std::ofstream(uhidHid / "uevent") << "HID_ID=0003:00001209:00000001\nHID_UNIQ=\n";
  fs::create_directories(classDir_ / "hidraw0");
  // The class path itself names no USB folders, so the port can be found only by resolving this
  // link to the device tree.
  fs::create_directory_symlink(usbHid, classDir_ / "hidraw0" / "device");
  fs::create_directories(classDir_ / "hidraw1");
  fs::create_directory_symlink(uhidHid, classDir_ / "hidraw1" / "device");
  EXPECT_EQ(ReadHidrawLocation(classDir_, "hidraw0"), (InterfaceLocation{"1-2.3", "A1B2"}));
  // A device without port or serial number and a node that does not exist give the same empty
  // location; there is no separate failure result here, unlike ReadHidrawIdentity.
  EXPECT_EQ(ReadHidrawLocation(classDir_, "hidraw1"), (InterfaceLocation{}));
  EXPECT_EQ(ReadHidrawLocation(classDir_, "hidraw5"), (InterfaceLocation{}));
}

}  // namespace
}  // namespace hidhost
