// The Windows capture under Wine: Wine delivers no raw input from a device of ours, so what is
// checked is the decoding of the keys as Raw Input reports them, typed with ToUnicodeEx on the
// session's layout, and the search for the reader's keyboard among the system's.

#include <gtest/gtest.h>

#include "typing/key_capture.h"
#include "typing/raw_input_keys.h"

namespace typing {
namespace {

using namespace std::chrono_literals;

TEST(KeyCaptureWindowsTest, RawKeysTypedOnTheSessionsLayout) {
  OpenedLayout opened = OpenHostLayout("us");
  ASSERT_TRUE(opened.layout);
  // ";4=?" and Enter as a reader types them: Shift around "/" for "?".
  const RawKey keys[] = {{0x27, 0, 0xBA},
                         {0x27, kRawKeyBreak, 0xBA},
                         {0x05, 0, 0x34},
                         {0x05, kRawKeyBreak, 0x34},
                         {0x0D, 0, 0xBB},
                         {0x0D, kRawKeyBreak, 0xBB},
                         {0x2A, 0, 0x10},
                         {0x35, 0, 0xBF},
                         {0x35, kRawKeyBreak, 0xBF},
                         {0x2A, kRawKeyBreak, 0x10},
                         {0x1C, 0, 0x0D},
                         {0x1C, kRawKeyBreak, 0x0D}};
  PressTracker tracker;
  std::vector<TimedPress> presses;
  KeyTime time{};
  for (const RawKey& key : keys) {
    const std::optional<RawKeyEvent> event = DecodeRawKey(key);
    ASSERT_TRUE(event);
    if (auto press = tracker.Key(event->usage, event->down, time)) presses.push_back(*press);
    time += 8ms;
  }
  std::u32string typed;
  for (const TimedCharacter& character : TypeCapture(presses, *opened.layout))
    typed += character.character;
  EXPECT_EQ(typed, U";4=?\r");
}

TEST(KeyCaptureWindowsTest, NoReaderKeyboardIsNoKeyboard) {
  CaptureRequest request;
  request.readerPath = "\\\\?\\HID#VID_1209&PID_0001#1";
  request.vendorId = 0x1209;
  request.productId = 0x0001;
  request.firstKeyWait = 0ms;
  bool held = false;
  request.held = [&held](const std::string&) { held = true; };
  const CaptureResult result = MakeKeyCapture()->Capture(request, *SystemCaptureClock());
  EXPECT_EQ(result.problem, CaptureProblem::NoKeyboard);
  EXPECT_FALSE(held);
  EXPECT_TRUE(result.presses.empty());
}

}  // namespace
}  // namespace typing
