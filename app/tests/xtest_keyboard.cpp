#include "xtest_keyboard.h"

#include <optional>
#include <vector>

#include "typing/key_table.h"

// Named before the X headers, which define KeyPress as a macro.
using ReaderPress = typing::KeyPress;

// Last: the X headers define macros that other headers' names clash with.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace apptest {

namespace {

// The X server numbers keys from the input layer's codes on.
constexpr unsigned kEvdevOffset = 8;

}  // namespace

XTestKeyboard::XTestKeyboard() : display_(XOpenDisplay(nullptr)) {
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  ready_ = display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

XTestKeyboard::~XTestKeyboard() {
  if (display_) XCloseDisplay(display_);
}

bool XTestKeyboard::Type(std::span<const ReaderPress> presses) {
  const auto keyCode = [](std::uint8_t usage) -> unsigned {
    const std::optional<typing::KeyRow> row = typing::KeyOfUsage(usage);
    return row ? row->evdev + kEvdevOffset : 0;
  };
  for (const ReaderPress& press : presses) {
    std::vector<unsigned> held;
    for (int bit = 0; bit < 8; ++bit) {
      if (press.modifiers & (1u << bit)) {
        held.push_back(keyCode(static_cast<std::uint8_t>(typing::kFirstModifierUsage + bit)));
      }
    }
    const unsigned key = keyCode(press.usage);
    if (key == 0) return false;
    for (const unsigned modifier : held) XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    for (auto at = held.rbegin(); at != held.rend(); ++at) {
      XTestFakeKeyEvent(display_, *at, False, CurrentTime);
    }
  }
  XSync(display_, False);
  return true;
}

}  // namespace apptest
