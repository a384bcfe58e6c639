#include "app/running_mark.h"

#include <windows.h>

namespace app {

// Named mutexes, held until the process ends: the local one for the setup program in this
// session, the global one for one in another user's session. The names are the installers'
// (packaging/windows/hid_msr_selvor.nsi).
void MarkRunning() {
  CreateMutexW(nullptr, FALSE, L"hid_msr_selvor-running");
  CreateMutexW(nullptr, FALSE, L"Global\\hid_msr_selvor-running");
}

}  // namespace app
