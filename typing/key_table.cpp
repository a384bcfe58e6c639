#include "typing/key_table.h"

#include <algorithm>
#include <array>

namespace typing {

namespace {

// Written from the HID Usage Tables (keyboard/keypad page) and linux/input-event-codes.h. The
// main block's event codes are the PC's set-1 scan codes, so most rows repeat the number.
constexpr auto kKeys = std::to_array<KeyRow>({
    {0x04, 30, 0x1E},     // a
    {0x05, 48, 0x30},     // b
    {0x06, 46, 0x2E},     // c
    {0x07, 32, 0x20},     // d
    {0x08, 18, 0x12},     // e
    {0x09, 33, 0x21},     // f
    {0x0A, 34, 0x22},     // g
    {0x0B, 35, 0x23},     // h
    {0x0C, 23, 0x17},     // i
    {0x0D, 36, 0x24},     // j
    {0x0E, 37, 0x25},     // k
    {0x0F, 38, 0x26},     // l
    {0x10, 50, 0x32},     // m
    {0x11, 49, 0x31},     // n
    {0x12, 24, 0x18},     // o
    {0x13, 25, 0x19},     // p
    {0x14, 16, 0x10},     // q
    {0x15, 19, 0x13},     // r
    {0x16, 31, 0x1F},     // s
    {0x17, 20, 0x14},     // t
    {0x18, 22, 0x16},     // u
    {0x19, 47, 0x2F},     // v
    {0x1A, 17, 0x11},     // w
    {0x1B, 45, 0x2D},     // x
    {0x1C, 21, 0x15},     // y
    {0x1D, 44, 0x2C},     // z
    {0x1E, 2, 0x02},      // 1
    {0x1F, 3, 0x03},      // 2
    {0x20, 4, 0x04},      // 3
    {0x21, 5, 0x05},      // 4
    {0x22, 6, 0x06},      // 5
    {0x23, 7, 0x07},      // 6
    {0x24, 8, 0x08},      // 7
    {0x25, 9, 0x09},      // 8
    {0x26, 10, 0x0A},     // 9
    {0x27, 11, 0x0B},     // 0
    {0x28, 28, 0x1C},     // Enter
    {0x29, 1, 0x01},      // Escape
    {0x2A, 14, 0x0E},     // Backspace
    {0x2B, 15, 0x0F},     // Tab
    {0x2C, 57, 0x39},     // Spacebar
    {0x2D, 12, 0x0C},     // - and _
    {0x2E, 13, 0x0D},     // = and +
    {0x2F, 26, 0x1A},     // [ and {
    {0x30, 27, 0x1B},     // ] and }
    {0x31, 43, 0x2B},     // \ and |
    {0x32, 43, 0x2B},     // non-US # and ~: the same key as \ on the host's side
    {0x33, 39, 0x27},     // ; and :
    {0x34, 40, 0x28},     // ' and "
    {0x35, 41, 0x29},     // ` and ~
    {0x36, 51, 0x33},     // , and <
    {0x37, 52, 0x34},     // . and >
    {0x38, 53, 0x35},     // / and ?
    {0x39, 58, 0x3A},     // Caps Lock
    {0x3A, 59, 0x3B},     // F1
    {0x3B, 60, 0x3C},     // F2
    {0x3C, 61, 0x3D},     // F3
    {0x3D, 62, 0x3E},     // F4
    {0x3E, 63, 0x3F},     // F5
    {0x3F, 64, 0x40},     // F6
    {0x40, 65, 0x41},     // F7
    {0x41, 66, 0x42},     // F8
    {0x42, 67, 0x43},     // F9
    {0x43, 68, 0x44},     // F10
    {0x44, 87, 0x57},     // F11
    {0x45, 88, 0x58},     // F12
    {0x46, 99, 0xE037},   // Print Screen (KEY_SYSRQ)
    {0x47, 70, 0x46},     // Scroll Lock
    {0x48, 119, 0},       // Pause: a sequence of its own on the PC, typed by no table
    {0x49, 110, 0xE052},  // Insert
    {0x4A, 102, 0xE047},  // Home
    {0x4B, 104, 0xE049},  // Page Up
    {0x4C, 111, 0xE053},  // Delete
    {0x4D, 107, 0xE04F},  // End
    {0x4E, 109, 0xE051},  // Page Down
    {0x4F, 106, 0xE04D},  // Right Arrow
    {0x50, 105, 0xE04B},  // Left Arrow
    {0x51, 108, 0xE050},  // Down Arrow
    {0x52, 103, 0xE048},  // Up Arrow
    {0x53, 69, 0x45},     // Num Lock
    {0x54, 98, 0xE035},   // keypad /
    {0x55, 55, 0x37},     // keypad *
    {0x56, 74, 0x4A},     // keypad -
    {0x57, 78, 0x4E},     // keypad +
    {0x58, 96, 0xE01C},   // keypad Enter
    {0x59, 79, 0x4F},     // keypad 1
    {0x5A, 80, 0x50},     // keypad 2
    {0x5B, 81, 0x51},     // keypad 3
    {0x5C, 75, 0x4B},     // keypad 4
    {0x5D, 76, 0x4C},     // keypad 5
    {0x5E, 77, 0x4D},     // keypad 6
    {0x5F, 71, 0x47},     // keypad 7
    {0x60, 72, 0x48},     // keypad 8
    {0x61, 73, 0x49},     // keypad 9
    {0x62, 82, 0x52},     // keypad 0
    {0x63, 83, 0x53},     // keypad .
    {0x64, 86, 0x56},     // non-US \ and | (the key left of Z on ISO keyboards, KEY_102ND)
    {0x65, 127, 0xE05D},  // Application (KEY_COMPOSE)
    {0x66, 116, 0xE05E},  // Power
    {0x67, 117, 0x59},    // keypad =
    {0x68, 183, 0x64},    // F13
    {0x69, 184, 0x65},    // F14
    {0x6A, 185, 0x66},    // F15
    {0x6B, 186, 0x67},    // F16
    {0x6C, 187, 0x68},    // F17
    {0x6D, 188, 0x69},    // F18
    {0x6E, 189, 0x6A},    // F19
    {0x6F, 190, 0x6B},    // F20
    {0x70, 191, 0x6C},    // F21
    {0x71, 192, 0x6D},    // F22
    {0x72, 193, 0x6E},    // F23
    {0x73, 194, 0x76},    // F24
    {0x74, 134, 0},       // Execute (KEY_OPEN)
    {0x75, 138, 0},       // Help
    {0x76, 139, 0},       // Menu
    {0x77, 132, 0},       // Select (KEY_FRONT)
    {0x78, 128, 0},       // Stop
    {0x79, 129, 0},       // Again
    {0x7A, 131, 0},       // Undo
    {0x7B, 137, 0},       // Cut
    {0x7C, 133, 0},       // Copy
    {0x7D, 135, 0},       // Paste
    {0x7E, 136, 0},       // Find
    {0x7F, 113, 0},       // Mute
    {0x80, 115, 0},       // Volume Up
    {0x81, 114, 0},       // Volume Down
    {0x85, 121, 0x7E},    // keypad , (KEY_KPCOMMA)
    {0x87, 89, 0x73},     // International1 (KEY_RO)
    {0x88, 93, 0x70},     // International2 (KEY_KATAKANAHIRAGANA)
    {0x89, 124, 0x7D},    // International3 (KEY_YEN)
    {0x8A, 92, 0x79},     // International4 (KEY_HENKAN)
    {0x8B, 94, 0x7B},     // International5 (KEY_MUHENKAN)
    {0xE0, 29, 0x1D},     // Left Control
    {0xE1, 42, 0x2A},     // Left Shift
    {0xE2, 56, 0x38},     // Left Alt
    {0xE3, 125, 0xE05B},  // Left GUI (KEY_LEFTMETA)
    {0xE4, 97, 0xE01D},   // Right Control
    {0xE5, 54, 0x36},     // Right Shift
    {0xE6, 100, 0xE038},  // Right Alt, AltGr on many layouts
    {0xE7, 126, 0xE05C},  // Right GUI (KEY_RIGHTMETA)
});

}  // namespace

std::span<const KeyRow> KeyTable() {
  return kKeys;
}

std::optional<KeyRow> KeyOfUsage(std::uint8_t usage) {
  const auto found =
      std::lower_bound(kKeys.begin(), kKeys.end(), usage,
                       [](const KeyRow& row, std::uint8_t wanted) { return row.usage < wanted; });
  if (found == kKeys.end() || found->usage != usage) return std::nullopt;
  return *found;
}

std::optional<std::uint8_t> UsageOfEvdev(std::uint16_t evdev) {
  const auto found = std::find_if(kKeys.begin(), kKeys.end(),
                                  [evdev](const KeyRow& row) { return row.evdev == evdev; });
  if (found == kKeys.end()) return std::nullopt;
  return found->usage;
}

std::optional<std::uint8_t> UsageOfScanCode(std::uint16_t scanCode) {
  if (scanCode == 0) return std::nullopt;
  const auto found = std::find_if(kKeys.begin(), kKeys.end(), [scanCode](const KeyRow& row) {
    return row.scanCode == scanCode;
  });
  if (found == kKeys.end()) return std::nullopt;
  return found->usage;
}

}  // namespace typing
