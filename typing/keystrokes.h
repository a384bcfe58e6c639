#pragma once

// What the reader sends for a text: per byte, the language table's entry (modifier code, HID
// keyboard usage) turned into key presses as a boot keyboard report carries them. The reader's
// own firmware does this; the suite models it to show what a swipe will type.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "keytext/language_tables.h"

namespace typing {

// The modifier byte of a boot keyboard report: one bit per modifier key, usage 0xE0 + bit.
inline constexpr std::uint8_t kLeftShift = 0x02;
inline constexpr std::uint8_t kRightAlt = 0x40;  // AltGr

// The usages the model itself presses.
inline constexpr std::uint8_t kUsageSpacebar = 44;
inline constexpr std::uint8_t kFirstModifierUsage = 0xE0;

// One key pressed and released, with the modifier keys of `modifiers` held around it.
struct KeyPress {
  std::uint8_t modifiers = 0;
  std::uint8_t usage = 0;

  bool operator==(const KeyPress&) const = default;
};

// How the reader types a byte, by the modifier code of its table entry.
enum class EntryKind {
  Key,            // 0: the key alone
  ShiftKey,       // 1: Shift + key
  AltGrKey,       // 6: AltGr (right Alt) + key
  DeadKey,        // 16: the key, a dead key on the layout, then Space
  ShiftDeadKey,   // 17: Shift + that key, then Space
  ReaderDecides,  // any other code: the key alone is modelled; what the code means is the reader's
  NoKey,          // usage 0: no key, nothing typed (the LF of CR LF)
};

// The modifier codes of the built-in tables.
inline constexpr std::uint8_t kModifierNone = 0;
inline constexpr std::uint8_t kModifierShift = 1;
inline constexpr std::uint8_t kModifierAltGr = 6;
inline constexpr std::uint8_t kModifierDeadKey = 16;
inline constexpr std::uint8_t kModifierShiftDeadKey = 17;

EntryKind KindOfModifierCode(std::uint8_t modifierCode, std::uint8_t usage);

// One byte of a text and what the reader sends for it.
struct ByteKeys {
  std::uint8_t code = 0;          // the byte, in the reader's code page
  std::uint8_t modifierCode = 0;  // the table's entry for it
  std::uint8_t usage = 0;
  EntryKind kind = EntryKind::NoKey;
  std::vector<KeyPress> presses;  // none, one, or the key and then Space

  bool operator==(const ByteKeys&) const = default;
};

// The table's entry for one byte, as presses.
ByteKeys KeysOfByte(std::uint8_t code, const keytext::LanguageTable& table);

// Per byte of `bytes` (the raw text as the reader holds it: CR LF for "<CR>", control-code
// tokens as their six characters), the presses the reader sends.
std::vector<ByteKeys> Keystrokes(std::string_view bytes, const keytext::LanguageTable& table);

// Every press of `keys`, in order: what the reader's keyboard interface reports.
std::vector<KeyPress> PressesOf(std::span<const ByteKeys> keys);

}  // namespace typing
