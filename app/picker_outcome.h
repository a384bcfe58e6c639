#pragma once

// What the control-code picker's last opening ended with. It outlives the picker window, so the
// opener reads it after the window has closed; the next opening resets it.

#include <string>

namespace app {

class ControlCodePicker;

class PickerOutcome {
 public:
  // True only after "OK".
  bool IsOK() const { return isOK_; }
  // The picker's text at the moment "OK" was pressed.
  const std::string& Message() const { return message_; }

 private:
  // Only the picker writes it.
  friend class ControlCodePicker;

  bool isOK_ = false;
  std::string message_;
};

}  // namespace app
