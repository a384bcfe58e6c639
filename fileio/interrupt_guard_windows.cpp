#include "fileio/interrupt_guard.h"

#include <windows.h>

#include <mutex>

namespace fileio {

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

}  // namespace fileio
