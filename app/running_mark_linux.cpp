#include "app/running_mark.h"

namespace app {

// The package manager replaces the files of a running program safely on Linux: there is nobody
// to tell.
void MarkRunning() {}

}  // namespace app
