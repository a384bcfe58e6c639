#include "app/platform.h"

namespace app {

QIcon ProgramWindowIcon() {
  return QIcon();
}

// On Windows a reader is refused to this user when another program holds it open without sharing.
std::string ReaderAccessAdvice() {
  return " Close any other program that uses the reader (another copy of this window, msrctl, "
         "a terminal application), then unplug the reader, plug it in again and press "
         "\"Refresh\".";
}

}  // namespace app
