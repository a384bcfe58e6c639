/*
 * Checks the path from a raw key to a press: DecodeRawKey turns make code, flags and virtual key
 * into a usage with its direction, and PressTracker turns the run of such events into presses with
 * their modifiers. IsReaderKeyboard is checked separately, on device paths matched against a
 * vendor and a product number.
 */
#include "typing/raw_input_keys.h"

#include <gtest/gtest.h>

#include "typing/key_capture.h"

namespace typing {
namespace {

TEST(RawInputKeysTest, KeysAsRawInputReportsThem) {
  struct Case {
    const char* name;
    RawKey key;
    std::optional<RawKeyEvent> event;
  };
  // The make code alone does not name a key: 0x1C is Enter (0x28), but with the E0 flag keypad
  // Enter (0x58), and 0x38 is Left or Right Alt in the same way. Entries with an empty event must
  // be dropped by the decoder.
  const std::vector<Case> cases = {
      {"a down", {0x1E, 0, 0x41}, RawKeyEvent{0x04, true}},
      {"a up", {0x1E, kRawKeyBreak, 0x41}, RawKeyEvent{0x04, false}},
      {"Enter", {0x1C, 0, 0x0D}, RawKeyEvent{0x28, true}},
      {"keypad Enter, extended", {0x1C, kRawKeyE0, 0x0D}, RawKeyEvent{0x58, true}},
      {"Right Alt, extended", {0x38, kRawKeyE0, 0x12}, RawKeyEvent{0xE6, true}},
      {"Left Alt", {0x38, 0, 0x12}, RawKeyEvent{0xE2, true}},
      {"Left Shift up", {0x2A, kRawKeyBreak, 0x10}, RawKeyEvent{0xE1, false}},
      {"a fake Shift of an extended key's sequence", {0x2A, kRawKeyE0, kFakeVirtualKey}, {}},
      {"Pause's E1 sequence", {0x1D, kRawKeyE1, 0x13}, {}},
      {"an overrun", {0xFF, 0, 0xFF}, {}},
      {"no make code", {0, 0, 0x41}, {}},
      {"a scan code no key of the table has", {0x7F, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RawKeyEvent> event = DecodeRawKey(c.key);
    ASSERT_EQ(event.has_value(), c.event.has_value());
    // Both are empty here, so there is nothing to dereference.
    if (!event) continue;
    EXPECT_EQ(event->usage, c.event->usage);
    EXPECT_EQ(event->down, c.event->down);
  }
}

TEST(RawInputKeysTest, ShiftHeldMakesAShiftedPress) {
  // Shift down, "b" down and up, Shift up, then "b" down again.
  const RawKey keys[] = {{0x2A, 0, 0x10},
                         {0x30, 0, 0x42},
                         {0x30, kRawKeyBreak, 0x42},
                         {0x2A, kRawKeyBreak, 0x10},
                         {0x30, 0, 0x42}};
  PressTracker tracker;
  std::vector<KeyPress> presses;
  KeyTime time{};
  for (const RawKey& key : keys) {
    const std::optional<RawKeyEvent> event = DecodeRawKey(key);
    ASSERT_TRUE(event);
    // Five events give two presses: the tracker returns one only when "b" goes down, while Shift
    // and the release return nothing. The time stays zero, since only the press itself is
    // compared.
    if (auto press = tracker.Key(event->usage, event->down, time)) presses.push_back(press->press);
  }
  EXPECT_EQ(presses, (std::vector<KeyPress>{{kLeftShift, 0x05}, {0, 0x05}}));
}

TEST(RawInputKeysTest, TheReadersKeyboardByItsIdentifiers) {
  EXPECT_TRUE(
      IsReaderKeyboard("\\\\?\\HID#VID_1209&PID_0001&MI_01#7&2a1b&0&0000#{884b96c3-56ef-"
                       "11d1-bc8c-00a0c91405dd}",
                       0x1209, 0x0001));
  // The match ignores letter case, in the path's fixed parts as well.
  EXPECT_TRUE(IsReaderKeyboard("\\\\?\\hid#vid_1209&pid_8001#1", 0x1209, 0x8001));
  EXPECT_FALSE(IsReaderKeyboard("\\\\?\\HID#VID_1209&PID_0002#1", 0x1209, 0x0001));
  EXPECT_FALSE(IsReaderKeyboard("\\\\?\\ACPI#PNP0303#4&1d401fb5&0", 0x1209, 0x0001));
  EXPECT_FALSE(IsReaderKeyboard("", 0x1209, 0x0001));
}

}  // namespace
}  // namespace typing
