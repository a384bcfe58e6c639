#pragma once

// Key presses sent to a real X server as XTest key events: each press's modifier keys down, its
// key down and up, the modifiers up, as the reader's boot keyboard reports them. The key codes
// are the X server's (Linux input event code + 8), from the usage table the host side uses.

#include <span>

#include "typing/keystrokes.h"

struct _XDisplay;

namespace apptest {

class XTestKeyboard {
 public:
  // Opens its own connection to the X server of DISPLAY.
  XTestKeyboard();
  ~XTestKeyboard();
  XTestKeyboard(const XTestKeyboard&) = delete;
  XTestKeyboard& operator=(const XTestKeyboard&) = delete;

  // The server could be reached and has the XTest extension.
  bool Ready() const { return ready_; }
  // Sends the presses to the window that has the X server's keyboard focus; false when a usage
  // has no X key code.
  bool Type(std::span<const typing::KeyPress> presses);

 private:
  _XDisplay* display_ = nullptr;
  bool ready_ = false;
};

}  // namespace apptest
