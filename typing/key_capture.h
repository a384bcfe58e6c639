#pragma once

// What a real reader types, caught as the host receives it: the reader's own keyboard device,
// held for the capture so that nothing it types reaches another program, read key by key with
// each key's time, until a quiet period passes. One backend per platform, chosen by CMake:
// key_capture_linux.cpp (the reader's event node through evdev, held with EVIOCGRAB),
// key_capture_windows.cpp (Raw Input of the reader's device, delivered to a message-only
// window). Both give the reader's key presses as HID usages; what the host makes of them is a
// HostLayout's (host_layout.h).
//
// A capture holds card data. Nothing here writes any of it anywhere: not to a trace, a log,
// standard error or a file.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "typing/host_layout.h"
#include "typing/keystrokes.h"

namespace typing {

// A key's time, from an arbitrary start on a clock that only goes forward.
using KeyTime = std::chrono::microseconds;

// One key press as it arrived, with the modifier keys that were down around it.
struct TimedPress {
  KeyPress press;
  KeyTime time{};
  bool operator==(const TimedPress&) const = default;
};

// One character the host made, with the time of the key that made it.
struct TimedCharacter {
  char32_t character = 0;
  KeyTime time{};
  bool operator==(const TimedCharacter&) const = default;
};

// Key downs and ups (as HID usages) to presses: a modifier key (usage 0xE0 to 0xE7) changes the
// modifiers held; any other key going down is a press with them; ups, repeats and keys no table
// row knows are not presses. Each platform's capture feeds its own key codes through this.
class PressTracker {
 public:
  std::optional<TimedPress> Key(std::uint8_t usage, bool down, KeyTime time);

 private:
  std::uint8_t modifiers_ = 0;
};

// The presses typed on `layout` from a fresh keyboard: each character with its press's time (a
// dead key's character at the press that completed it).
std::vector<TimedCharacter> TypeCapture(std::span<const TimedPress> presses, HostLayout& layout);

// What a capture waits for and how long.
struct CaptureRequest {
  // The reader's HID interface as the HID access names it: its hidraw node (/dev/hidraw3) on
  // Linux, its interface path on Windows.
  std::string readerPath;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  // How long to wait for the first key.
  std::chrono::milliseconds firstKeyWait{30000};
  // The capture ends once this passes without a key.
  std::chrono::milliseconds quietPeriod{300};
  // Hold the keyboard for the capture, so the swipe types into no other program (Linux; Raw
  // Input cannot). A front end that takes the characters from a field of its own and the key
  // codes beside them leaves it free.
  bool hold = true;
  // Called with the keyboard device once it is open (and held), before the wait: the moment to
  // ask for the swipe.
  std::function<void(const std::string& node)> held;
};

enum class CaptureProblem {
  None,
  NoKeyboard,  // the reader has no keyboard device on this host (none found beside its node)
  NoAccess,    // the keyboard device may not be read by this user (`node` names it)
  Held,        // another program holds the keyboard device for itself
  Timeout,     // no key came within firstKeyWait
  System,      // the system refused another call (`call`, `error`)
};

struct CaptureResult {
  CaptureProblem problem = CaptureProblem::None;
  // The keyboard device read (/dev/input/event5), or what was looked for.
  std::string node;
  std::string call;  // the refused call, for System
  int error = 0;     // the system's error number of the refused call
  std::vector<TimedPress> presses;
};

// The clock and the wait of a capture, so that tests run it without waiting.
class CaptureClock {
 public:
  virtual ~CaptureClock() = default;
  virtual KeyTime Now() = 0;
  // Waits at most `limit` for `descriptor` to become readable (Linux) or for a message (Windows:
  // descriptor unused); false when the limit passed first.
  virtual bool Wait(int descriptor, std::chrono::milliseconds limit) = 0;
};

// The steady clock and the system's own wait.
std::unique_ptr<CaptureClock> SystemCaptureClock();

class KeyCapture {
 public:
  virtual ~KeyCapture() = default;
  // Holds the reader's keyboard for itself, waits for a swipe and reads it, then lets go. It
  // returns when the wait is over; a front end that must stop it sooner (a window closed) runs
  // it on a thread of its own with a clock whose Wait returns false at once from then on.
  virtual CaptureResult Capture(const CaptureRequest& request, CaptureClock& clock) = 0;
};

// The platform's capture (none where the platform has no backend: NoKeyboard).
std::unique_ptr<KeyCapture> MakeKeyCapture();

}  // namespace typing
