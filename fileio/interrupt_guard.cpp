#include "fileio/interrupt_guard.h"

#ifdef _WIN32
#include <windows.h>

#include <mutex>
#endif

namespace fileio {

#ifdef _WIN32

namespace {

// Held by a guard while a file is replaced; the console handler takes it and never lets go, so
// the program ends only between two replacements.
std::mutex& ReplacementMutex() {
  static std::mutex replacing;
  return replacing;
}

BOOL WINAPI WaitForReplacement(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    ReplacementMutex().lock();
  }
  // Not handled here: the system's own handler ends the program.
  return FALSE;
}

void InstallConsoleHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(WaitForReplacement, TRUE); });
}

}  // namespace

InterruptGuard::InterruptGuard() {
  InstallConsoleHandler();
  ReplacementMutex().lock();
}

InterruptGuard::~InterruptGuard() {
  ReplacementMutex().unlock();
}

#else

InterruptGuard::InterruptGuard() {
  sigset_t requests;
  sigemptyset(&requests);
  sigaddset(&requests, SIGINT);
  sigaddset(&requests, SIGTERM);
  sigaddset(&requests, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &requests, &previousMask_);
}

InterruptGuard::~InterruptGuard() {
  // A request that came meanwhile is delivered here, with the file whole.
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

#endif

}  // namespace fileio
