#include "app/platform.h"

namespace app {

QIcon ProgramWindowIcon() {
  return QIcon(QStringLiteral(":/hid_msr_selvor.svg"));
}

}  // namespace app
