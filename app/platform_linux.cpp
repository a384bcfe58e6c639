/*
 * Supplies the window icon from the program's Qt resources and the access advice, whose leading
 * space separates it from the preceding clause.
 */
#include "app/platform.h"

namespace app {

QIcon ProgramWindowIcon() {
  return QIcon(QStringLiteral(":/hid_msr_selvor.svg"));
}

std::string ReaderAccessAdvice() {
  return " Give this user access with the reader's udev rule (README, \"Linux: access to the "
         "reader\"): install it, run \"sudo udevadm control --reload\", then unplug the reader, "
         "plug it in again and press \"Refresh\".";
}

}  // namespace app
