#pragma once

// Keys as Windows Raw Input reports them (a RAWKEYBOARD's make code, flags and virtual key) and
// the keyboards it names, turned into what the capture works with. Plain C++, so the decoding is
// tested on every platform; key_capture_windows.cpp feeds it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace typing {

// RAWKEYBOARD's Flags.
inline constexpr std::uint16_t kRawKeyBreak = 0x01;  // RI_KEY_BREAK: the key went up
inline constexpr std::uint16_t kRawKeyE0 = 0x02;     // RI_KEY_E0: an extended key
inline constexpr std::uint16_t kRawKeyE1 = 0x04;     // RI_KEY_E1: Pause's sequence
// RAWKEYBOARD's VKey for a key the keyboard sent as part of another's sequence (a fake Shift).
inline constexpr std::uint16_t kFakeVirtualKey = 0xFF;

struct RawKey {
  std::uint16_t makeCode = 0;
  std::uint16_t flags = 0;
  std::uint16_t virtualKey = 0;
};

struct RawKeyEvent {
  std::uint8_t usage = 0;
  bool down = false;
};

// The key's usage (its set-1 scan code, 0xE0nn for an extended key, through the key table) and
// whether it went down; nullopt for what is no key of its own (a fake Shift, Pause's E1
// sequence, an overrun) or a key the table does not know.
std::optional<RawKeyEvent> DecodeRawKey(const RawKey& key);

// The Raw Input device name (RIDI_DEVICENAME, "\\?\HID#VID_1209&PID_0001&MI_01#...") names the
// reader with these identifiers.
bool IsReaderKeyboard(std::string_view deviceName, std::uint16_t vendorId, std::uint16_t productId);

}  // namespace typing
