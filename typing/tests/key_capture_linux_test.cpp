#include "typing/key_capture_linux.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace typing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A sysfs tree as the kernel lays it out: class/hidraw/hidrawN is a link into devices/, its
// "device" a link to the HID device; the HID device's input devices with their event nodes and
// capabilities.
class SysfsTree {
 public:
  explicit SysfsTree(const fs::path& root) : root_(root) {}

  // A HID device at `device` (relative to devices/) with hidraw node `hidraw` (empty: none).
  fs::path HidDevice(const std::string& device, const std::string& hidraw) {
    const fs::path folder = root_ / "devices" / device;
    fs::create_directories(folder);
    if (!hidraw.empty()) {
      fs::create_directories(folder / "hidraw" / hidraw);
      fs::create_directories(root_ / "class" / "hidraw");
      fs::create_symlink(folder / "hidraw" / hidraw, root_ / "class" / "hidraw" / hidraw);
      fs::create_symlink(folder, folder / "hidraw" / hidraw / "device");
    }
    return folder;
  }
  // An input device of `hidDevice` with event node `event`: "ev" and "key" capabilities.
  void Input(const fs::path& hidDevice, const std::string& input, const std::string& event,
             const std::string& ev, const std::string& key) {
    const fs::path folder = hidDevice / "input" / input;
    fs::create_directories(folder / event);
    fs::create_directories(folder / "capabilities");
    Write(folder / "capabilities" / "ev", ev);
    Write(folder / "capabilities" / "key", key);
  }
  void UsbInterface(const std::string& folder) {
    fs::create_directories(root_ / "devices" / folder);
    Write(root_ / "devices" / folder / "bInterfaceNumber", "00");
  }

 private:
  static void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text << "\n";
  }
  fs::path root_;
};

// A boot keyboard's capabilities; a consumer control's (no letters); a sensor's (no keys).
constexpr const char* kKeyboardEv = "120013";
constexpr const char* kKeyboardKeys = "e080ffdf01cfffff fffffffffffffffe";
constexpr const char* kConsumerKeys = "1f 0 0 0 0 0";
constexpr const char* kNoKeysEv = "9";

TEST(ReaderEventNodesTest, TheKeyboardBesideTheHidrawNode) {
  const testsupport::TempFolder folder;
  SysfsTree tree(folder.path());
  // The guest's own keyboard comes first in /dev/input and is not the reader's.
  const fs::path other = tree.HidDevice("platform/i8042/serio0/0003:0001:0001.0001", "");
  tree.Input(other, "input0", "event0", kKeyboardEv, kKeyboardKeys);
  const fs::path reader = tree.HidDevice("virtual/misc/uhid/0003:1209:0001.0002", "hidraw0");
  tree.Input(reader, "input3", "event12", kKeyboardEv, kConsumerKeys);
  tree.Input(reader, "input2", "event9", kKeyboardEv, kKeyboardKeys);
  tree.Input(reader, "input4", "event4", kNoKeysEv, "0");
  EXPECT_EQ(ReaderEventNodes(folder.path(), "/dev/hidraw0"),
            (std::vector<std::string>{"event9", "event12"}));
  EXPECT_EQ(ReaderEventNodes(folder.path(), "hidraw0"),
            ReaderEventNodes(folder.path(), "/dev/hidraw0"));
}

TEST(ReaderEventNodesTest, AnotherInterfaceOfTheSameUsbDevice) {
  const testsupport::TempFolder folder;
  SysfsTree tree(folder.path());
  const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-2";
  tree.UsbInterface(usb + "/1-2:1.0");
  tree.UsbInterface(usb + "/1-2:1.1");
  tree.UsbInterface("pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0");
  tree.HidDevice(usb + "/1-2:1.0/0003:1209:0001.0004", "hidraw3");
  const fs::path keyboard = tree.HidDevice(usb + "/1-2:1.1/0003:1209:0001.0005", "hidraw4");
  tree.Input(keyboard, "input7", "event6", kKeyboardEv, kKeyboardKeys);
  // Another USB device's keyboard is not the reader's.
  const fs::path elsewhere =
      tree.HidDevice("pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/0003:046D:C31C.0006", "hidraw5");
  tree.Input(elsewhere, "input8", "event7", kKeyboardEv, kKeyboardKeys);
  EXPECT_EQ(ReaderEventNodes(folder.path(), "/dev/hidraw3"), std::vector<std::string>{"event6"});
}

TEST(ReaderEventNodesTest, NoneWhereThereIsNone) {
  const testsupport::TempFolder folder;
  SysfsTree tree(folder.path());
  // A uhid device without a keyboard: its parent is no USB interface, so nothing else is looked
  // at.
  tree.HidDevice("virtual/misc/uhid/0003:1209:0001.0002", "hidraw0");
  const fs::path other = tree.HidDevice("virtual/misc/uhid/0003:1209:0002.0003", "hidraw1");
  tree.Input(other, "input1", "event1", kKeyboardEv, kKeyboardKeys);
  EXPECT_TRUE(ReaderEventNodes(folder.path(), "/dev/hidraw0").empty());
  EXPECT_TRUE(ReaderEventNodes(folder.path(), "/dev/hidraw7").empty());
  EXPECT_TRUE(ReaderEventNodes(folder.path() / "missing", "/dev/hidraw0").empty());
}

// Time stands still while the events are read and jumps by the whole wait when nothing is
// readable, so a capture ends without waiting.
class StillClock : public CaptureClock {
 public:
  KeyTime Now() override { return now_; }
  bool Wait(int descriptor, std::chrono::milliseconds limit) override {
    waits.push_back(limit);
    pollfd watched{descriptor, POLLIN, 0};
    if (poll(&watched, 1, 0) > 0) return true;
    now_ += limit;
    return false;
  }
  std::vector<std::chrono::milliseconds> waits;

 private:
  KeyTime now_ = 1000s;
};

class EventPipe {
 public:
  EventPipe() { EXPECT_EQ(pipe2(ends_, O_NONBLOCK | O_CLOEXEC), 0); }
  ~EventPipe() {
    close(ends_[0]);
    if (ends_[1] >= 0) close(ends_[1]);
  }
  void Send(std::uint16_t type, std::uint16_t code, std::int32_t value, KeyTime time) {
    input_event event{};
    event.input_event_sec = static_cast<decltype(event.input_event_sec)>(time.count() / 1000000);
    event.input_event_usec = static_cast<decltype(event.input_event_usec)>(time.count() % 1000000);
    event.type = type;
    event.code = code;
    event.value = value;
    EXPECT_EQ(write(ends_[1], &event, sizeof event), static_cast<ssize_t>(sizeof event));
  }
  // A key as a keyboard reports it: the scan code, the key, a report's end.
  void Key(std::uint16_t code, std::int32_t value, KeyTime time) {
    Send(EV_MSC, MSC_SCAN, 0x70000 + code, time);
    Send(EV_KEY, code, value, time);
    Send(EV_SYN, SYN_REPORT, 0, time);
  }
  void CloseWriting() {
    close(ends_[1]);
    ends_[1] = -1;
  }
  int Reading() const { return ends_[0]; }

 private:
  int ends_[2] = {-1, -1};
};

TEST(ReadKeyEventsTest, KeysBecomePressesWithTheirTimes) {
  EventPipe events;
  // Shift down, "b" down and up, Shift up, ";" with a repeat, then Right Alt with "q".
  events.Key(KEY_LEFTSHIFT, 1, 10ms);
  events.Key(KEY_B, 1, 12ms);
  events.Key(KEY_B, 0, 14ms);
  events.Key(KEY_LEFTSHIFT, 0, 15ms);
  events.Key(KEY_SEMICOLON, 1, 30ms);
  events.Key(KEY_SEMICOLON, 2, 31ms);
  events.Key(KEY_SEMICOLON, 0, 32ms);
  events.Key(KEY_RIGHTALT, 1, 40ms);
  events.Key(KEY_Q, 1, 41ms);
  events.Key(KEY_Q, 0, 42ms);
  events.Key(KEY_RIGHTALT, 0, 43ms);
  // A code no key of the table has.
  events.Key(KEY_UNKNOWN, 1, 50ms);
  StillClock clock;
  CaptureRequest request;
  request.firstKeyWait = 5000ms;
  const CaptureResult result = ReadKeyEvents(events.Reading(), request, clock);
  EXPECT_EQ(result.problem, CaptureProblem::None);
  EXPECT_EQ(result.presses,
            (std::vector<TimedPress>{
                {{kLeftShift, 0x05}, 12ms}, {{0, 0x33}, 30ms}, {{kRightAlt, 0x14}, 41ms}}));
  // The first key was waited for, then the quiet period once more.
  ASSERT_GE(clock.waits.size(), 2u);
  EXPECT_EQ(clock.waits.front(), 5000ms);
  EXPECT_EQ(clock.waits.back(), 300ms);
}

TEST(ReadKeyEventsTest, NoKeyInTimeIsATimeout) {
  EventPipe events;
  events.Send(EV_SYN, SYN_REPORT, 0, 1ms);  // not a key
  StillClock clock;
  CaptureRequest request;
  request.firstKeyWait = 2000ms;
  const CaptureResult result = ReadKeyEvents(events.Reading(), request, clock);
  EXPECT_EQ(result.problem, CaptureProblem::Timeout);
  EXPECT_TRUE(result.presses.empty());
}

TEST(ReadKeyEventsTest, ANodeThatEndsKeepsWhatWasRead) {
  EventPipe events;
  events.Key(KEY_A, 1, 1ms);
  events.CloseWriting();
  StillClock clock;
  const CaptureResult result = ReadKeyEvents(events.Reading(), CaptureRequest{}, clock);
  EXPECT_EQ(result.problem, CaptureProblem::System);
  EXPECT_EQ(result.call, "read");
  EXPECT_EQ(result.presses, (std::vector<TimedPress>{{{0, 0x04}, 1ms}}));
}

}  // namespace
}  // namespace typing
