#include "app/platform.h"

namespace app {

QIcon ProgramWindowIcon() {
  return QIcon();
}

}  // namespace app
