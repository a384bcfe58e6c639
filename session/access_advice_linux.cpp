#include "session/access_advice.h"

namespace session {

// The hidraw node's owner and mode come from udev; the package's rule gives the seat's user
// access to the reader.
const AccessAdvice& PlatformAccessAdvice() {
  static const AccessAdvice advice{
      "Give this user access with the reader's udev rule (README, \"Linux: access to the "
      "reader\"): install it, run \"sudo udevadm control --reload\", then ",
      "the reader's udev rule gives access"};
  return advice;
}

}  // namespace session
