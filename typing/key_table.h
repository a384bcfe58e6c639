#pragma once

// The keys of the HID keyboard page that a host takes from a keyboard, with the code each
// platform knows the key by: the Linux input event code (linux/input-event-codes.h, KEY_*) and
// the PC scan code (set 1; 0xE0nn for an extended key) that Windows layouts are written for.

#include <cstdint>
#include <optional>
#include <span>

namespace typing {

struct KeyRow {
  std::uint8_t usage;      // HID Usage Tables, keyboard/keypad page (0x07)
  std::uint16_t evdev;     // KEY_* of the Linux input layer
  std::uint16_t scanCode;  // set 1, 0 where no layout has one
};

// Every key the table knows, by usage.
std::span<const KeyRow> KeyTable();

// The row of `usage`, or nullopt for a usage no key of a keyboard sends (0 to 3, the reserved
// range).
std::optional<KeyRow> KeyOfUsage(std::uint8_t usage);

// The usage of a key the host names by its input event code or its scan code: the first row
// with that code (KEY_BACKSLASH is the key of both 0x31 and 0x32: 0x31), or nullopt for a key
// the table does not know.
std::optional<std::uint8_t> UsageOfEvdev(std::uint16_t evdev);
std::optional<std::uint8_t> UsageOfScanCode(std::uint16_t scanCode);

}  // namespace typing
