#include "session/access_advice.h"

namespace session {

// Every user may open a HID interface on Windows; it is refused when another program holds it
// open without sharing.
const AccessAdvice& PlatformAccessAdvice() {
  static const AccessAdvice advice{
      "Close any other program that uses the reader (the configuration window, another msrctl, "
      "a terminal application), then ",
      "no other program may hold it open"};
  return advice;
}

}  // namespace session
